// Pixels a window's content is painted into, owned by the caller.
#pragma once

#include <cstdint>

namespace toolkit {

// Native-endian 0xAARRGGBB words, colour premultiplied by alpha, rows `stride` bytes apart
// from the top: what a top-down 32-bit DIB section holds. `scale` device pixels make one
// layout unit, a fraction too (1.25 and 1.5 are common display scales), so `width` x `height`
// is the painted size times `scale`, rounded.
struct PixelBuffer {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  double scale = 1;
};

}  // namespace toolkit
