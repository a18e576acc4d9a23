#include "whole_entry_decoder.h"

#include <zlib.h>

namespace zip {
namespace {

// Deflate codes at most four 258-byte copies in one byte of its stream.
constexpr std::uint64_t kLargestExpansion = 1032;

}  // namespace

ReadStatus WholeEntryDecoder::Decode(const Entry& entry, const std::vector<std::uint8_t>& stored,
                                     std::vector<std::uint8_t>& content) {
  content.clear();
  ReadStatus status = ReadStatus::kCorrupt;
  if (entry.method == Z_DEFLATED) {
    status = Inflate(entry, stored, content);
  } else if (entry.compressedSize == entry.uncompressedSize) {
    content = stored;
    status = ReadStatus::kOk;
  }
  if (status == ReadStatus::kOk && WholeInflater::Crc32(content) != entry.crc) {
    status = ReadStatus::kCorrupt;
  }
  if (status != ReadStatus::kOk) content.clear();
  return status;
}

ReadStatus WholeEntryDecoder::Inflate(const Entry& entry, const std::vector<std::uint8_t>& stored,
                                      std::vector<std::uint8_t>& content) {
  // Some writers give an empty deflated entry no data at all rather than an empty stream.
  if (stored.empty()) return entry.uncompressedSize == 0 ? ReadStatus::kOk : ReadStatus::kCorrupt;
  // A declared size no stream of this length can reach is refused before it is allocated.
  if (entry.uncompressedSize / kLargestExpansion > stored.size()) return ReadStatus::kCorrupt;
  // Exactly the declared size: more content finds no room and is refused.
  content.resize(entry.uncompressedSize);
  return inflater_.Inflate(stored, content) ? ReadStatus::kOk : ReadStatus::kCorrupt;
}

}  // namespace zip
