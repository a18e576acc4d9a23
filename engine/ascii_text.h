// Small text helpers the engine's name handling shares.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace engine {

inline bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Windows puts names that differ only in ASCII case in one place.
inline std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Sizes come from the archive: a sum that would wrap stays at the largest value instead.
inline std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace engine
