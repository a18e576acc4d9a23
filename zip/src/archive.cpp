#include "zip/archive.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <array>

#include "entry_decoder.h"
#include "memory_source.h"
#include "source_functions.h"
#include "whole_entry_decoder.h"

namespace zip {
namespace {

constexpr std::uint64_t kZip64Marker = 0xFFFFFFFFu;
constexpr std::size_t kReserveLimit = 64u << 20;
constexpr std::size_t kDataBlockSize = 64 * 1024;

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<Entry> CurrentEntry(unzFile handle) {
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return std::nullopt;
  Entry entry;
  entry.name.resize(info.size_filename);
  entry.extraField.resize(info.size_file_extra);
  if (unzGetCurrentFileInfo64(handle, &info, entry.name.data(), entry.name.size(), entry.extraField.data(),
                              entry.extraField.size(), nullptr, 0) != UNZ_OK) {
    return std::nullopt;
  }
  entry.hostSystem = static_cast<std::uint8_t>(info.version >> 8);
  entry.flags = static_cast<std::uint16_t>(info.flag);
  entry.method = static_cast<std::uint16_t>(info.compression_method);
  entry.dosDateTime = static_cast<std::uint32_t>(info.dosDate);
  entry.crc = static_cast<std::uint32_t>(info.crc);
  entry.compressedSize = info.compressed_size;
  entry.uncompressedSize = info.uncompressed_size;
  entry.externalAttributes = static_cast<std::uint32_t>(info.external_fa);
  return entry;
}

// minizip 1.1 takes an end record at offset 0 for a missing one, so it cannot
// open an archive without entries: nothing but the end record and its comment.
bool IsEmptyArchive(Source& source) {
  constexpr std::size_t kEndRecordSize = 22;
  std::array<std::uint8_t, kEndRecordSize> record{};
  if (source.ReadAt(0, record.data(), record.size()) != static_cast<std::int64_t>(record.size())) return false;
  const bool signature = record[0] == 'P' && record[1] == 'K' && record[2] == 5 && record[3] == 6;
  const bool noEntries = std::all_of(record.begin() + 4, record.begin() + 20, [](std::uint8_t b) { return b == 0; });
  const std::uint64_t commentSize = record[20] | (record[21] << 8);
  return signature && noEntries && source.Size() == kEndRecordSize + commentSize;
}

ReadStatus StatusOf(int minizipResult) {
  return minizipResult == UNZ_ERRNO ? ReadStatus::kSourceError : ReadStatus::kCorrupt;
}

ReadStatus CopyLocalExtraField(unzFile handle, std::vector<std::uint8_t>& field) {
  const int size = unzGetLocalExtrafield(handle, nullptr, 0);
  field.assign(size > 0 ? static_cast<std::size_t>(size) : 0, 0);
  if (size > 0 && unzGetLocalExtrafield(handle, field.data(), static_cast<unsigned>(size)) != size) {
    return ReadStatus::kCorrupt;
  }
  return ReadStatus::kOk;
}

// The entry's data as stored, read straight from the source in large blocks (minizip
// would copy it byte by byte), through a decoder into the sink.
ReadStatus DecodeEntryData(Source& source, std::uint64_t offset, const Entry& entry, const Archive::Sink& sink) {
  EntryDecoder decoder(entry, sink);
  ReadStatus status = decoder.Start();
  const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(kDataBlockSize);
  for (std::uint64_t left = entry.compressedSize; status == ReadStatus::kOk && left > 0;) {
    const std::int64_t read = source.ReadAt(offset, block.get(), std::min<std::uint64_t>(left, kDataBlockSize));
    if (read < 0) return ReadStatus::kSourceError;
    if (read == 0) return ReadStatus::kCorrupt;  // the data runs past the archive's end
    offset += static_cast<std::uint64_t>(read);
    left -= static_cast<std::uint64_t>(read);
    status = decoder.Take(block.get(), static_cast<std::size_t>(read));
  }
  return status == ReadStatus::kOk ? decoder.Finish() : status;
}

// The entry's data as stored, all of it.
ReadStatus ReadStoredData(Source& source, std::uint64_t offset, const Entry& entry, std::vector<std::uint8_t>& stored) {
  stored.resize(entry.compressedSize);
  for (std::size_t done = 0; done < stored.size();) {
    const std::int64_t read = source.ReadAt(offset + done, stored.data() + done, stored.size() - done);
    if (read < 0) return ReadStatus::kSourceError;
    if (read == 0) return ReadStatus::kCorrupt;  // the data runs past the archive's end
    done += static_cast<std::size_t>(read);
  }
  return ReadStatus::kOk;
}

ReadStatus LocalNameMatches(Source& source, std::uint64_t offset, const std::string& name) {
  std::string localName(name.size(), '\0');
  const std::int64_t read = source.ReadAt(offset, localName.data(), localName.size());
  if (read < 0) return ReadStatus::kSourceError;
  return localName == name ? ReadStatus::kOk : ReadStatus::kCorrupt;
}

}  // namespace

std::unique_ptr<Archive> Archive::OpenMemory(const void* data, std::size_t size) {
  return Open(std::make_unique<MemorySource>(data, size));
}

std::unique_ptr<Archive> Archive::Open(std::unique_ptr<Source> source) {
  if (!source) return nullptr;
  zlib_filefunc64_def functions = SourceFunctions(source.get());
  unzFile handle = unzOpen2_64("", &functions);
  if (handle == nullptr && !IsEmptyArchive(*source)) return nullptr;
  std::unique_ptr<Archive> archive(new Archive(std::move(source), handle));
  if (handle == nullptr) return archive;
  if (!archive->LoadDirectory()) return nullptr;
  return archive;
}

Archive::Archive(std::unique_ptr<Source> source, void* handle)
    : source_(std::move(source)), sourceSize_(source_->Size()), handle_(handle) {}

Archive::~Archive() {
  if (handle_ != nullptr) unzClose(handle_);
}

// One pass over the central directory; an unreadable record makes the whole
// directory unreadable rather than silently shorter.
bool Archive::LoadDirectory() {
  int result = unzGoToFirstFile(handle_);
  while (result == UNZ_OK) {
    std::optional<Entry> entry = CurrentEntry(handle_);
    unz64_file_pos position{};
    if (!entry || unzGetFilePos64(handle_, &position) != UNZ_OK) return false;
    entries_.push_back(std::move(*entry));
    positions_.emplace_back(position.pos_in_zip_directory, position.num_of_file);
    result = unzGoToNextFile(handle_);
  }
  return result == UNZ_END_OF_LIST_OF_FILE;
}

std::vector<std::string> Archive::Names() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const Entry& entry : entries_) names.push_back(entry.name);
  return names;
}

std::optional<std::size_t> Archive::Find(std::string_view name) const {
  for (std::size_t index = 0; index < entries_.size(); ++index) {
    if (SameIgnoringAsciiCase(entries_[index].name, name)) return index;
  }
  return std::nullopt;
}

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

ReadStatus Archive::ReadEntry(std::size_t index, const Sink& sink, std::vector<std::uint8_t>* localExtraField) {
  std::uint64_t dataOffset = 0;
  const ReadStatus status = LocateData(index, dataOffset, localExtraField);
  return status == ReadStatus::kOk ? DecodeEntryData(*source_, dataOffset, entries_[index], sink) : status;
}

ReadStatus Archive::ReadWholeEntry(std::size_t index, std::vector<std::uint8_t>& content,
                                   std::vector<std::uint8_t>* localExtraField) {
  content.clear();
  std::uint64_t dataOffset = 0;
  ReadStatus status = LocateData(index, dataOffset, localExtraField);
  std::vector<std::uint8_t> stored;
  if (status == ReadStatus::kOk) status = ReadStoredData(*source_, dataOffset, entries_[index], stored);
  if (status != ReadStatus::kOk) return status;
  if (!wholeDecoder_) wholeDecoder_ = std::make_unique<WholeEntryDecoder>();
  return wholeDecoder_->Decode(entries_[index], stored, content);
}

ReadStatus Archive::CheckEntry(std::size_t index) {
  std::uint64_t dataOffset = 0;
  std::vector<std::uint8_t> localExtraField;
  const ReadStatus status = LocateData(index, dataOffset, &localExtraField);
  if (status != ReadStatus::kOk) return status;
  const Entry& entry = entries_[index];
  if (entry.method == 0 && entry.compressedSize != entry.uncompressedSize) return ReadStatus::kCorrupt;
  if (dataOffset > sourceSize_ || entry.compressedSize > sourceSize_ - dataOffset) return ReadStatus::kCorrupt;
  // minizip compares only the name's length; the local name sits just before the extra field.
  return LocalNameMatches(*source_, dataOffset - localExtraField.size() - entry.name.size(), entry.name);
}

ReadStatus Archive::LocateData(std::size_t index, std::uint64_t& dataOffset,
                               std::vector<std::uint8_t>* localExtraField) {
  if (index >= entries_.size()) return ReadStatus::kNoSuchEntry;
  const Entry& entry = entries_[index];
  if (entry.IsEncrypted()) return ReadStatus::kEncrypted;
  if (entry.method != 0 && entry.method != Z_DEFLATED) return ReadStatus::kUnsupported;
  // minizip 1.1 drops ZIP64 sizes on 64-bit hosts; reading on would give wrong data.
  if (entry.compressedSize == kZip64Marker || entry.uncompressedSize == kZip64Marker) {
    return ReadStatus::kUnsupported;
  }
  unz64_file_pos position{positions_[index].first, positions_[index].second};
  if (unzGoToFilePos64(handle_, &position) != UNZ_OK) return ReadStatus::kCorrupt;
  // Raw: minizip checks the local header and finds the data; the decoders inflate it
  // themselves, so that content past the declared size is refused, not cut off.
  const int result = unzOpenCurrentFile2(handle_, nullptr, nullptr, 1);
  if (result != UNZ_OK) return StatusOf(result);
  const ReadStatus status =
      localExtraField != nullptr ? CopyLocalExtraField(handle_, *localExtraField) : ReadStatus::kOk;
  dataOffset = unzGetCurrentFileZStreamPos64(handle_);
  unzCloseCurrentFile(handle_);
  return status;
}

}  // namespace zip
