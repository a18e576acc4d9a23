/*
 * Decodes base64 by shifting six bits per digit into an accumulator and taking a byte out whenever
 * eight are pending.
 */
#include "base64.h"

namespace engine {
namespace {

constexpr std::size_t kMaxLength = 4096;

// The six bits a base64 digit stands for, or -1 for any other character.
int DigitValue(char digit) {
  if (digit >= 'A' && digit <= 'Z') return digit - 'A';
  if (digit >= 'a' && digit <= 'z') return digit - 'a' + 26;
  if (digit >= '0' && digit <= '9') return digit - '0' + 52;
  if (digit == '+') return 62;
  if (digit == '/') return 63;
  return -1;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0 || text.size() > kMaxLength) return std::nullopt;
  // At most two "=" are removed; a further one, as in "A===", stays in the text and fails in
  // DigitValue.
  const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
  text.remove_suffix(padding);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() * 3 / 4);
  std::uint32_t bits = 0;
  int pendingBits = 0;
  for (const char digit : text) {
    const int value = DigitValue(digit);
    if (value < 0) return std::nullopt;
    bits = bits << 6 | static_cast<std::uint32_t>(value);
    pendingBits += 6;
    if (pendingBits >= 8) {
      pendingBits -= 8;
      // For "TWE=", T and W (19, 22) make 1238, and 1238 >> 4 is 77; E (4) makes 79236, and >> 2
      // cut to a byte is 97.
      bytes.push_back(static_cast<std::uint8_t>(bits >> pendingBits));
    }
  }
  return bytes;
}

}  // namespace engine
