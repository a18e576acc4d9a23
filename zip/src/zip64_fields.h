// The ZIP64 extended information extra field (tag 1): the 64-bit value of each
// header field that holds its 32-bit marker, in a fixed order, and only those.
#pragma once

#include <cstdint>
#include <span>

namespace zip {

inline constexpr std::uint32_t kZip64Marker = 0xFFFFFFFFu;

struct Zip64Fields {
  std::uint64_t uncompressedSize = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t localHeaderOffset = 0;  // in the central directory only
};

// Replaces each field that holds the marker with its value from `extraField`; false
// when one is needed and the extra field has no ZIP64 field or one too short for it,
// and that field and the ones after it keep the marker.
bool ResolveZip64Fields(std::span<const std::uint8_t> extraField, Zip64Fields& fields);

}  // namespace zip
