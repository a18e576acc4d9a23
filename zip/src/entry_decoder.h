// Turns an entry's data as stored (stored, or raw deflate) into its content and
// refuses content that differs from what the central directory declares: bytes
// past the declared size, fewer bytes, a deflate stream that ends before or after
// the stored data ends, another CRC.
#pragma once

#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "zip/archive.h"

namespace zip {

class EntryDecoder {
 public:
  EntryDecoder(const Entry& entry, const Archive::Sink& sink) : entry_(entry), sink_(sink) {}
  ~EntryDecoder();
  EntryDecoder(const EntryDecoder&) = delete;
  EntryDecoder& operator=(const EntryDecoder&) = delete;

  // Before the first byte: kCorrupt for a stored entry whose two sizes differ,
  // or when the inflater cannot be set up.
  ReadStatus Start();
  // The next bytes of the stored data, in order. The content goes to the sink in
  // chunks of at most Archive::kChunkSize; nothing past the declared size reaches it.
  ReadStatus Take(const std::uint8_t* data, std::size_t size);
  // After the last stored byte: kOk when the content ended there, with the declared size and CRC.
  ReadStatus Finish() const;

 private:
  bool IsDeflated() const { return entry_.method == Z_DEFLATED; }
  ReadStatus Inflate(const std::uint8_t* data, std::size_t size);
  ReadStatus Deliver(const std::uint8_t* data, std::size_t size);

  const Entry& entry_;
  const Archive::Sink& sink_;
  z_stream stream_{};
  bool inflating_ = false;
  bool streamEnded_ = false;
  std::uint64_t delivered_ = 0;
  std::uint32_t crc_ = 0;
  std::array<std::uint8_t, Archive::kChunkSize> chunk_;
};

}  // namespace zip
