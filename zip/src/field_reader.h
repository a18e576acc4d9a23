// Little-endian fields read from a byte range, never past its end: a read past it
// gives zeros and marks the reader failed, so that a record is checked once, after
// its last field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zip {

class FieldReader {
 public:
  explicit FieldReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint16_t U16() { return static_cast<std::uint16_t>(Take(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Take(4)); }
  std::uint64_t U64() { return Take(8); }
  // The next `size` bytes; empty when fewer are left.
  std::span<const std::uint8_t> Bytes(std::size_t size);

  bool ok() const { return ok_; }
  std::size_t left() const { return bytes_.size() - position_; }

 private:
  std::uint64_t Take(std::size_t size);

  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  bool ok_ = true;
};

}  // namespace zip
