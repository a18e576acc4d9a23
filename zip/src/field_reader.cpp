/*
 * Reads fields through Bytes, which alone moves the position. A failed read moves it to the end,
 * so later fields cannot be taken from the wrong place.
 */
#include "field_reader.h"

namespace zip {

std::span<const std::uint8_t> FieldReader::Bytes(std::size_t size) {
  if (size > left()) {
    ok_ = false;
    position_ = bytes_.size();
    return {};
  }
  const std::span<const std::uint8_t> taken = bytes_.subspan(position_, size);
  position_ += size;
  return taken;
}

std::uint64_t FieldReader::Take(std::size_t size) {
  std::uint64_t value = 0;
  const std::span<const std::uint8_t> field = Bytes(size);
  // Goes from the last byte to the first, so bytes 34 12 give 0x1234; an empty field gives 0.
  for (std::size_t index = field.size(); index > 0; --index) value = (value << 8) | field[index - 1];
  return value;
}

}  // namespace zip
