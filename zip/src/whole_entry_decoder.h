// Decodes an entry's whole content in one piece, which inflates faster than a stream,
// with the same refusals as the streaming EntryDecoder: content past the declared size,
// fewer bytes, a deflate stream that ends before or after the stored data ends, another CRC.
#pragma once

#include <cstdint>
#include <vector>

#include "whole_inflater.h"
#include "zip/archive.h"

namespace zip {

class WholeEntryDecoder {
 public:
  // `stored` holds the entry's compressedSize bytes as stored; `content` receives
  // the decoded content (empty unless the result is kOk).
  ReadStatus Decode(const Entry& entry, const std::vector<std::uint8_t>& stored, std::vector<std::uint8_t>& content);

 private:
  ReadStatus Inflate(const Entry& entry, const std::vector<std::uint8_t>& stored, std::vector<std::uint8_t>& content);

  WholeInflater inflater_;
};

}  // namespace zip
