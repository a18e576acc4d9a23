/*
 * Paints a window's content into a pixel buffer in memory and writes that buffer to a PNG file.
 */
#include "toolkit/render.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "canvas/canvas.h"

namespace toolkit {

bool RenderWindowToPng(WindowContent& content, const std::string& path, double scale) {
  Size size = content.GetSize();
  if (size.cx <= 0 || size.cy <= 0 || scale < 1) return false;
  // Rounds to the nearest pixel: a width of 101 at scale 1.5 gives 151.5 and so 152.
  const int wide = static_cast<int>(std::floor(size.cx * scale + 0.5));
  const int high = static_cast<int>(std::floor(size.cy * scale + 0.5));
  std::vector<std::uint32_t> bits(static_cast<std::size_t>(wide) * high);
  const PixelBuffer pixels{bits.data(), wide, high, wide * 4, scale};
  content.Paint(pixels);
  return WritePng(pixels, path);
}

}  // namespace toolkit
