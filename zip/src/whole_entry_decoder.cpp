#include "whole_entry_decoder.h"

#include <libdeflate.h>
#include <zlib.h>

#include <new>

namespace zip {

WholeEntryDecoder::WholeEntryDecoder() : decompressor_(libdeflate_alloc_decompressor()) {
  if (decompressor_ == nullptr) throw std::bad_alloc();
}

WholeEntryDecoder::~WholeEntryDecoder() { libdeflate_free_decompressor(decompressor_); }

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
  if (status == ReadStatus::kOk && libdeflate_crc32(0, content.data(), content.size()) != entry.crc) {
    status = ReadStatus::kCorrupt;
  }
  if (status != ReadStatus::kOk) content.clear();
  return status;
}

ReadStatus WholeEntryDecoder::Inflate(const Entry& entry, const std::vector<std::uint8_t>& stored,
                                      std::vector<std::uint8_t>& content) {
  // Some writers give an empty deflated entry no data at all rather than an empty stream.
  if (stored.empty()) return entry.uncompressedSize == 0 ? ReadStatus::kOk : ReadStatus::kCorrupt;
  // Exactly the declared size: more content finds no room and is refused.
  content.resize(entry.uncompressedSize);
  std::size_t storedUsed = 0, contentMade = 0;
  const libdeflate_result result =
      libdeflate_deflate_decompress_ex(decompressor_, stored.data(), stored.size(), content.data(), content.size(),
                                       &storedUsed, &contentMade);
  const bool whole = result == LIBDEFLATE_SUCCESS && storedUsed == stored.size() && contentMade == content.size();
  return whole ? ReadStatus::kOk : ReadStatus::kCorrupt;
}

}  // namespace zip
