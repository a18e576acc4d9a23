#include "toolkit/render.h"

#include <cstdint>
#include <vector>

#include "canvas/canvas.h"

namespace toolkit {

bool RenderWindowToPng(WindowContent& content, const std::string& path, int scale) {
  Size size = content.GetSize();
  if (size.cx <= 0 || size.cy <= 0 || scale < 1) return false;
  const int wide = size.cx * scale;
  const int high = size.cy * scale;
  std::vector<std::uint32_t> bits(static_cast<std::size_t>(wide) * high);
  const PixelBuffer pixels{bits.data(), wide, high, wide * 4, static_cast<double>(scale)};
  content.Paint(pixels);
  return WritePng(pixels, path);
}

}  // namespace toolkit
