/*
 * Opens an archive over a Source and reads its entries. Open loads the central directory once into
 * entries_ and localHeaderOffsets_, two lists that share one index, and reading an entry starts
 * from them. LocateData checks the entry and its local header and finds where the stored data
 * begins. The data then goes either block by block through an EntryDecoder into a sink, or in one
 * read through the WholeEntryDecoder. Sizes and offsets come from the archive itself, so they are
 * checked against the source's size before they are used.
 */
#include "zip/archive.h"

#include <zlib.h>

#include <algorithm>

#include "central_directory.h"
#include "directory_location.h"
#include "entry_decoder.h"
#include "local_header.h"
#include "memory_source.h"
#include "source_reads.h"
#include "whole_entry_decoder.h"

namespace zip {
namespace {

// Caps what ReadEntry by name reserves on the strength of a declared size. An entry that declares
// 4 GiB gets 64 MiB up front, and the vector grows past that only as content really arrives.
constexpr std::size_t kReserveLimit = 64u << 20;
constexpr std::size_t kDataBlockSize = 64 * 1024;

// Folds only A to Z, so bytes outside ASCII must match exactly. The sizes are compared first,
// which keeps std::equal from running past the end of `b`.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The entry's data as stored, read from the source in large blocks, through a decoder into the sink.
ReadStatus DecodeEntryData(Source& source, std::uint64_t offset, const Entry& entry, const Archive::Sink& sink) {
  EntryDecoder decoder(entry, sink);
  ReadStatus status = decoder.Start();
  const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(kDataBlockSize);
  // A short read is fine: only the count read is taken off `left`, and the next read goes on from
  // there. With no stored data, or after a failed Start, the loop does not run and the last line
  // settles the status.
  for (std::uint64_t left = entry.compressedSize; status == ReadStatus::kOk && left > 0;) {
    const std::int64_t read = source.ReadAt(offset, block.get(), std::min<std::uint64_t>(left, kDataBlockSize));
    if (read < 0) return ReadStatus::kSourceError;
    if (read == 0) return ReadStatus::kCorrupt;  // the source shrank since it was opened
    offset += static_cast<std::uint64_t>(read);
    left -= static_cast<std::uint64_t>(read);
    status = decoder.Take(block.get(), static_cast<std::size_t>(read));
  }
  return status == ReadStatus::kOk ? decoder.Finish() : status;
}

}  // namespace

std::unique_ptr<Archive> Archive::OpenMemory(const void* data, std::size_t size) {
  return Open(std::make_unique<MemorySource>(data, size));
}

std::unique_ptr<Archive> Archive::Open(std::unique_ptr<Source> source) {
  if (!source) return nullptr;
  std::unique_ptr<Archive> archive(new Archive(std::move(source)));
  if (!archive->LoadDirectory()) return nullptr;
  return archive;
}

// The size is asked of source_ after the move, so source_ must be initialised before sourceSize_,
// which the order of declaration in the class decides. It is asked once, and later bounds checks
// rest on that value.
Archive::Archive(std::unique_ptr<Source> source) : source_(std::move(source)), sourceSize_(source_->Size()) {}

Archive::~Archive() = default;

// The whole central directory in one read; an unreadable record makes the whole
// directory unreadable rather than silently shorter.
bool Archive::LoadDirectory() {
  const std::optional<DirectoryLocation> location = LocateCentralDirectory(*source_, sourceSize_);
  if (!location) return false;
  // The size was checked to lie inside the source before anything is allocated for it.
  std::vector<std::uint8_t> directory(location->size);
  if (ReadExactly(*source_, location->offset, directory.data(), directory.size()) != ReadStatus::kOk) return false;
  // Kept apart from localHeaderOffsets_, which stay as the archive states them; LocateData adds
  // the prefix.
  prefixSize_ = location->prefixSize;
  return ReadCentralDirectory(directory, location->entryCount, entries_, localHeaderOffsets_);
}

std::vector<std::string> Archive::Names() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const Entry& entry : entries_) names.push_back(entry.name);
  return names;
}

// Searches linearly in directory order, so of several entries with equal names the first wins, and
// the others can be reached only by index.
std::optional<std::size_t> Archive::Find(std::string_view name) const {
  for (std::size_t index = 0; index < entries_.size(); ++index) {
    if (SameIgnoringAsciiCase(entries_[index].name, name)) return index;
  }
  return std::nullopt;
}

// Collapses every failure into nullopt, whether the name is missing or the data is damaged, and
// drops content already gathered. Callers that need the reason use the overload that takes an
// index.
std::optional<std::vector<std::uint8_t>> Archive::ReadEntry(std::string_view name) {
  std::optional<std::size_t> index = Find(name);
  if (!index) return std::nullopt;
  std::vector<std::uint8_t> data;
  data.reserve(std::min<std::uint64_t>(entries_[*index].uncompressedSize, kReserveLimit));
  auto append = [&data](const std::uint8_t* chunk, std::size_t size) {
    data.insert(data.end(), chunk, chunk + size);
    return true;
  };
  if (ReadEntry(*index, append) != ReadStatus::kOk) return std::nullopt;
  return data;
}

// The sink receives content before the whole of it is verified: the CRC and the final size are
// compared only after the last block. What the sink got counts as good only once this returns kOk.
ReadStatus Archive::ReadEntry(std::size_t index, const Sink& sink, std::vector<std::uint8_t>* localExtraField) {
  std::uint64_t dataOffset = 0;
  const ReadStatus status = LocateData(index, dataOffset, localExtraField);
  return status == ReadStatus::kOk ? DecodeEntryData(*source_, dataOffset, entries_[index], sink) : status;
}

ReadStatus Archive::ReadWholeEntry(std::size_t index, std::vector<std::uint8_t>& content,
                                   std::vector<std::uint8_t>* localExtraField) {
  // Cleared before any check, so an entry refused early does not leave the previous entry's
  // content behind.
  content.clear();
  std::uint64_t dataOffset = 0;
  ReadStatus status = LocateData(index, dataOffset, localExtraField);
  if (status != ReadStatus::kOk) return status;
  // LocateData found the stored data inside the source, so its size can be allocated.
  std::vector<std::uint8_t> stored(entries_[index].compressedSize);
  status = ReadExactly(*source_, dataOffset, stored.data(), stored.size());
  if (status != ReadStatus::kOk) return status;
  // Created on first use and kept for later calls. Since calls share it, two of them must not run
  // at the same time on one archive.
  if (!wholeDecoder_) wholeDecoder_ = std::make_unique<WholeEntryDecoder>();
  return wholeDecoder_->Decode(entries_[index], stored, content);
}

// Checks the headers without reading the stored data, so kOk does not promise that the content
// decodes or matches its CRC.
ReadStatus Archive::CheckEntry(std::size_t index) {
  std::uint64_t dataOffset = 0;
  const ReadStatus status = LocateData(index, dataOffset, nullptr);
  if (status != ReadStatus::kOk) return status;
  const Entry& entry = entries_[index];
  // A stored entry's data is its content, so its two sizes must be equal; EntryDecoder::Start
  // applies the same test.
  return entry.method == 0 && entry.compressedSize != entry.uncompressedSize ? ReadStatus::kCorrupt : ReadStatus::kOk;
}

ReadStatus Archive::LocateData(std::size_t index, std::uint64_t& dataOffset,
                               std::vector<std::uint8_t>* localExtraField) {
  // The index is checked first because the later steps use it for both lists. Encryption and
  // method are settled before the source is touched.
  if (index >= entries_.size()) return ReadStatus::kNoSuchEntry;
  const Entry& entry = entries_[index];
  if (entry.IsEncrypted()) return ReadStatus::kEncrypted;
  if (entry.method != 0 && entry.method != Z_DEFLATED) return ReadStatus::kUnsupported;
  // prefixSize_ <= sourceSize_: the offset is checked before the sum is made.
  if (localHeaderOffsets_[index] > sourceSize_ - prefixSize_) return ReadStatus::kCorrupt;
  // With a source of 1000 bytes and a prefix of 200, a stated offset of 300 is read at 500, while
  // 801 has been refused above.
  return ReadLocalHeader(*source_, sourceSize_, localHeaderOffsets_[index] + prefixSize_, entry, dataOffset,
                         localExtraField);
}

}  // namespace zip
