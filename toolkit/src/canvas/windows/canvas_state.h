// What the software canvas keeps: the caller's pixels and the clip stack, in device pixels.
#pragma once

#include <cmath>
#include <vector>

#include "canvas.h"

namespace toolkit {

inline std::uint32_t& PixelAt(const PixelBuffer& pixels, int x, int y) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(pixels.pixels) + y * pixels.stride)[x];
}

struct Canvas::State {
  PixelBuffer pixels;
  double scale = 1;
  std::vector<Rect> clips;  // each already inside the one below it; the whole buffer at the bottom

  const Rect& Clip() const { return clips.back(); }
  int ToDevice(int edge) const { return static_cast<int>(std::floor(edge * scale + 0.5)); }
  Rect ToDevice(const Rect& rect) const {
    return {ToDevice(rect.left), ToDevice(rect.top), ToDevice(rect.right), ToDevice(rect.bottom)};
  }
  std::uint32_t& At(int x, int y) const { return PixelAt(pixels, x, y); }
};

Rect Intersection(const Rect& a, const Rect& b);
// Blends premultiplied `source` over `target` ("over").
std::uint32_t Over(std::uint32_t source, std::uint32_t target);
// `argb`'s colour with `alpha` (0-255) as a premultiplied pixel.
std::uint32_t Premultiplied(std::uint32_t argb, int alpha);

}  // namespace toolkit
