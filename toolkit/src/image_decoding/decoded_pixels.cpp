/*
 * Recognises image formats and allocates pixel buffers within the size bound, and proves the fast
 * division at compile time.
 */
#include "decoded_pixels.h"

namespace toolkit {
namespace {

constexpr std::int64_t kMaxSide = 32767;
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 24;

// Tries each n up to 255 * 255. At the top, 65025 * 0x8081 is 2139127425, which still fits in 32
// bits.
constexpr bool DividesExactly() {
  for (std::uint32_t n = 0; n <= 255 * 255; ++n) {
    if (DivideBy255(n) != n / 255) return false;
  }
  return true;
}
static_assert(DividesExactly());

}  // namespace

ImageFormat FormatOf(std::string_view bytes) {
  if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return ImageFormat::kPng;
  if (bytes.substr(0, 3) == "\xFF\xD8\xFF") return ImageFormat::kJpeg;
  return ImageFormat::kNone;
}

bool FitsDecodingBound(std::int64_t width, std::int64_t height) {
  // 4096 x 4096 meets the pixel limit exactly and passes; 4097 x 4096 is refused although both
  // sides are allowed.
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

std::optional<DecodedImage> AllocateImage(std::int64_t width, std::int64_t height) {
  if (!FitsDecodingBound(width, height)) return std::nullopt;
  DecodedImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.stride = image.width * 4;
  image.pixels.resize(static_cast<std::size_t>(width * height));
  return image;
}

}  // namespace toolkit
