// What both decoding backends share: the formats, the size bound and the exact
// premultiplication.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "image_decoding.h"

namespace toolkit {

// The formats decoded, told by their signature. Only these two: each platform's decoder is
// told which one it reads, and the skin needs no other.
enum class ImageFormat { kNone, kPng, kJpeg };
ImageFormat FormatOf(std::string_view bytes);

// At most 32767 pixels a side, cairo's own limit for an image surface, and at most 2^24
// pixels (64 MiB decoded, and as much again for the surface made from it): 20 times the
// largest skin image at double density (1312 x 650), so only a broken or hostile file is
// refused. Checked in 64 bits, so no product overflows.
bool FitsDecodingBound(std::int64_t width, std::int64_t height);

// A zeroed image of that size, or nothing beyond the bound.
std::optional<DecodedImage> AllocateImage(std::int64_t width, std::int64_t height);

// n / 255 for n up to 255 * 255, by a multiplication: built for size, the compiler keeps a
// division for each channel of each pixel, which is most of the conversion's time.
constexpr std::uint32_t DivideBy255(std::uint32_t n) { return (n * 0x8081u) >> 23; }

// One pixel as cairo wants it: each colour times alpha / 255, rounded down. An opaque pixel
// keeps its colour as it is.
constexpr std::uint32_t PremultipliedPixel(std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                                           std::uint32_t alpha) {
  return (alpha << 24) | (DivideBy255(red * alpha) << 16) | (DivideBy255(green * alpha) << 8) |
         DivideBy255(blue * alpha);
}

}  // namespace toolkit
