/*
 * Checks an entry's local header against its central record and works out where the data starts.
 * The fixed part is read and compared first, since it gives the sizes of the name and extra field
 * that are read next. Each size is tested against what is left of the source before memory is
 * allocated or a further offset is formed. The entry's own sizes, from the central directory, are
 * the ones used to place the data.
 */
#include "local_header.h"

#include <algorithm>
#include <array>

#include "field_reader.h"
#include "source_reads.h"
#include "zip64_fields.h"

namespace zip {
namespace {

constexpr std::uint32_t kHeaderSignature = 0x04034b50;
constexpr std::size_t kHeaderSize = 30;
constexpr std::uint16_t kDataDescriptorFlag = 0x8;

struct LocalHeader {
  std::uint32_t signature = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  Zip64Fields sizes;
  std::uint16_t nameSize = 0;
  std::uint16_t extraSize = 0;
};

LocalHeader ParseFixedPart(const std::array<std::uint8_t, kHeaderSize>& bytes) {
  FieldReader reader(bytes);
  LocalHeader header;
  header.signature = reader.U32();
  reader.U16();  // version needed
  header.flags = reader.U16();
  header.method = reader.U16();
  reader.U32();  // DOS time and date
  header.crc = reader.U32();
  header.sizes.compressedSize = reader.U32();
  header.sizes.uncompressedSize = reader.U32();
  header.nameSize = reader.U16();
  header.extraSize = reader.U16();
  return header;
}

// Whether what the header declares before its name agrees with the central record.
bool FixedPartAgrees(const LocalHeader& header, const Entry& entry) {
  return header.signature == kHeaderSignature && header.method == entry.method &&
         header.nameSize == entry.name.size();
}

// Given both ends, std::equal also returns false when the lengths differ.
bool SameName(std::span<const std::uint8_t> localName, const std::string& name) {
  return std::equal(localName.begin(), localName.end(), name.begin(), name.end(),
                    [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
}

// The CRC and sizes are checked unless they follow the data in a descriptor.
bool DeclaredContentAgrees(LocalHeader& header, std::span<const std::uint8_t> extraField, const Entry& entry) {
  // With a descriptor the sizes in this header are not compared, nor is its extra field resolved
  // for ZIP64 values.
  if ((header.flags & kDataDescriptorFlag) != 0) return true;
  return ResolveZip64Fields(extraField, header.sizes) && header.crc == entry.crc &&
         header.sizes.compressedSize == entry.compressedSize &&
         header.sizes.uncompressedSize == entry.uncompressedSize;
}

}  // namespace

ReadStatus ReadLocalHeader(Source& source, std::uint64_t sourceSize, std::uint64_t offset, const Entry& entry,
                           std::uint64_t& dataOffset, std::vector<std::uint8_t>* localExtraField) {
  // The offset is compared first, because the subtraction would wrap for an offset past the
  // source's end.
  if (offset > sourceSize || sourceSize - offset < kHeaderSize) return ReadStatus::kCorrupt;
  std::array<std::uint8_t, kHeaderSize> fixedPart{};
  ReadStatus status = ReadExactly(source, offset, fixedPart.data(), fixedPart.size());
  if (status != ReadStatus::kOk) return status;
  LocalHeader header = ParseFixedPart(fixedPart);
  if (!FixedPartAgrees(header, entry)) return ReadStatus::kCorrupt;
  // Both are 16-bit values added as int, so the sum is at most 131070 and cannot overflow. The
  // check above guarantees that the right side is not negative.
  if (header.nameSize + header.extraSize > sourceSize - offset - kHeaderSize) return ReadStatus::kCorrupt;
  std::vector<std::uint8_t> nameAndExtra(header.nameSize + header.extraSize);
  status = ReadExactly(source, offset + kHeaderSize, nameAndExtra.data(), nameAndExtra.size());
  if (status != ReadStatus::kOk) return status;
  const std::span<const std::uint8_t> name = std::span(nameAndExtra).first(header.nameSize);
  const std::span<const std::uint8_t> extra = std::span(nameAndExtra).subspan(header.nameSize);
  if (!SameName(name, entry.name) || !DeclaredContentAgrees(header, extra, entry)) return ReadStatus::kCorrupt;
  // For a header at 100 with a name of 8 bytes and an extra field of 20, the data starts at 100 +
  // 30 + 28 = 158.
  dataOffset = offset + kHeaderSize + nameAndExtra.size();
  if (dataOffset > sourceSize || entry.compressedSize > sourceSize - dataOffset) return ReadStatus::kCorrupt;
  // Filled only after every check has passed, so a refused header leaves the caller's vector as it
  // was.
  if (localExtraField != nullptr) localExtraField->assign(extra.begin(), extra.end());
  return ReadStatus::kOk;
}

}  // namespace zip
