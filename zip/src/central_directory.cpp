/*
 * Parses the central directory's records from memory into entries and local header offsets. Each
 * record has a fixed part and then a name, an extra field and a comment whose sizes the fixed part
 * gives, so a record's start is known only once the one before it has been read. One FieldReader
 * therefore runs through all the records in order.
 */
#include "central_directory.h"

#include "field_reader.h"
#include "zip64_fields.h"

namespace zip {
namespace {

constexpr std::uint32_t kRecordSignature = 0x02014b50;

bool ReadRecord(FieldReader& reader, Entry& entry, std::uint64_t& localHeaderOffset) {
  const std::uint32_t signature = reader.U32();
  entry.hostSystem = static_cast<std::uint8_t>(reader.U16() >> 8);
  reader.U16();  // version needed
  entry.flags = reader.U16();
  entry.method = reader.U16();
  entry.dosDateTime = reader.U32();
  entry.crc = reader.U32();
  Zip64Fields fields;
  fields.compressedSize = reader.U32();
  fields.uncompressedSize = reader.U32();
  // The initialisers run from left to right, so the three sizes are read in the order they are
  // stored.
  const std::uint16_t nameSize = reader.U16(), extraSize = reader.U16(), commentSize = reader.U16();
  reader.Bytes(4);  // disk number, internal attributes
  entry.externalAttributes = reader.U32();
  fields.localHeaderOffset = reader.U32();
  const std::span<const std::uint8_t> name = reader.Bytes(nameSize);
  const std::span<const std::uint8_t> extra = reader.Bytes(extraSize);
  // The comment is not kept, but it must be passed over for the next record to start at the right
  // byte.
  reader.Bytes(commentSize);
  if (!reader.ok() || signature != kRecordSignature) return false;
  // Markers left without their ZIP64 values match no local header and lie past the
  // source's end: the entry reads as damaged, the other entries stay readable.
  ResolveZip64Fields(extra, fields);
  entry.name.assign(name.begin(), name.end());
  entry.extraField.assign(extra.begin(), extra.end());
  entry.compressedSize = fields.compressedSize;
  entry.uncompressedSize = fields.uncompressedSize;
  localHeaderOffset = fields.localHeaderOffset;
  return true;
}

}  // namespace

bool ReadCentralDirectory(std::span<const std::uint8_t> directory, std::uint64_t count, std::vector<Entry>& entries,
                          std::vector<std::uint64_t>& localHeaderOffsets) {
  FieldReader reader(directory);
  // Reserves for the stated count before any record is read, so the count must already be bounded;
  // LocateCentralDirectory holds it to what the directory's size has room for.
  entries.reserve(entries.size() + count);
  localHeaderOffsets.reserve(localHeaderOffsets.size() + count);
  for (std::uint64_t index = 0; index < count; ++index) {
    Entry entry;
    std::uint64_t localHeaderOffset = 0;
    if (!ReadRecord(reader, entry, localHeaderOffset)) return false;
    // Both lists grow together, so one index serves both. When a later record fails, the earlier
    // ones stay in the lists.
    entries.push_back(std::move(entry));
    localHeaderOffsets.push_back(localHeaderOffset);
  }
  return true;
}

}  // namespace zip
