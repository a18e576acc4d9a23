// Reading a ZIP archive (stored and deflated entries, ZIP64 included) from memory or any Source.
//
//   auto archive = zip::Archive::OpenMemory(data, size);
//   if (archive) {
//     for (const std::string& name : archive->Names()) { ... }
//     std::optional<std::vector<std::uint8_t>> bytes = archive->ReadEntry("main.xml");
//   }
//
// Look-ups by name ignore ASCII case. Every read checks the entry's CRC and size,
// so a damaged entry gives no data rather than wrong data; content running past the
// declared size is refused, never cut to it. An Archive is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zip/entry.h"
#include "zip/source.h"

namespace zip {

class WholeEntryDecoder;

enum class ReadStatus {
  kOk,
  kNoSuchEntry,
  kEncrypted,         // flag bit 0: no password support
  kUnsupported,       // a method other than stored/deflated
  kCorrupt,           // bad local header, inflate error, CRC or size mismatch, data past the archive's end
  kSourceError,       // the source could not be read
  kSinkRefused,       // the sink returned false
};

class Archive {
 public:
  // Receives an entry's data in order, in chunks of at most kChunkSize bytes;
  // returning false stops the read.
  using Sink = std::function<bool(const std::uint8_t* data, std::size_t size)>;
  static constexpr std::size_t kChunkSize = 16384;

  // The archive in [data, data + size); the bytes are not copied and must
  // outlive the Archive. Null when they hold no readable central directory.
  static std::unique_ptr<Archive> OpenMemory(const void* data, std::size_t size);
  // The archive read through `source`. Null when it holds no readable central directory.
  static std::unique_ptr<Archive> Open(std::unique_ptr<Source> source);

  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  std::size_t EntryCount() const { return entries_.size(); }
  // index < EntryCount().
  const Entry& EntryAt(std::size_t index) const { return entries_[index]; }
  // Entry names in central directory order.
  std::vector<std::string> Names() const;
  // Index of the first entry whose name equals `name` ignoring ASCII case.
  std::optional<std::size_t> Find(std::string_view name) const;

  // The whole data of the named entry; nullopt when it is missing or unreadable.
  std::optional<std::vector<std::uint8_t>> ReadEntry(std::string_view name);
  // Streams the data of entry `index` into `sink`. When `localExtraField` is
  // given it receives the entry's local header extra field first.
  ReadStatus ReadEntry(std::size_t index, const Sink& sink,
                       std::vector<std::uint8_t>* localExtraField = nullptr);
  // The whole content of entry `index` in one buffer, with the same checks, inflated
  // faster than a stream: for entries whose two sizes fit in memory at once.
  ReadStatus ReadWholeEntry(std::size_t index, std::vector<std::uint8_t>& content,
                            std::vector<std::uint8_t>* localExtraField = nullptr);
  // Whether entry `index` could be read, as far as that shows without inflating: kOk when
  // it is neither encrypted nor of another method, its local header agrees with the central
  // directory (method, CRC and sizes unless a data descriptor follows, and the name byte for
  // byte), a stored entry's two sizes are equal, and its stored data lies inside the archive.
  // A read can still find the CRC or the deflate stream wrong.
  ReadStatus CheckEntry(std::size_t index);

 private:
  explicit Archive(std::unique_ptr<Source> source);
  bool LoadDirectory();
  // Checks entry `index` can be read and finds where its stored data starts.
  ReadStatus LocateData(std::size_t index, std::uint64_t& dataOffset, std::vector<std::uint8_t>* localExtraField);

  std::unique_ptr<Source> source_;
  std::uint64_t sourceSize_;  // as at opening
  std::uint64_t prefixSize_ = 0;  // bytes before the archive proper, which its offsets leave out
  std::vector<Entry> entries_;
  std::vector<std::uint64_t> localHeaderOffsets_;  // as stored, one per entry
  std::unique_ptr<WholeEntryDecoder> wholeDecoder_;  // made on the first whole read
};

}  // namespace zip
