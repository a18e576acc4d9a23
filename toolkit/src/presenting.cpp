#include "presenting.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "window_units.h"

namespace toolkit {
namespace {

int Nearest(double value) { return static_cast<int>(std::floor(value + 0.5)); }

}  // namespace

void PresentContent(HWND hwnd, HDC dc, WindowContent& content, const RECT& part) {
  RECT client{};
  GetClientRect(hwnd, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;
  const WindowScale scale = ScaleOf(hwnd);
  // Whole on both platforms: 1 on Windows, the display's scale in the stand-in.
  const double pixelsPerUnit = scale.devicePixels / scale.windowUnits;
  const int pixelsWide = Nearest(width * pixelsPerUnit);
  const int pixelsHigh = Nearest(height * pixelsPerUnit);
  std::vector<std::uint32_t> bits(static_cast<std::size_t>(pixelsWide) * pixelsHigh);
  content.PaintPart(PixelBuffer{bits.data(), pixelsWide, pixelsHigh, pixelsWide * 4, scale.devicePixels},
                    LayoutRectAround(hwnd, part));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = pixelsWide;
  info.bmiHeader.biHeight = -pixelsHigh;  // top-down, as the pixel buffer lays rows out
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const int partWide = part.right - part.left;
  const int partHigh = part.bottom - part.top;
  StretchDIBits(dc, part.left, part.top, partWide, partHigh, Nearest(part.left * pixelsPerUnit),
                Nearest(part.top * pixelsPerUnit), Nearest(partWide * pixelsPerUnit),
                Nearest(partHigh * pixelsPerUnit), bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace toolkit
