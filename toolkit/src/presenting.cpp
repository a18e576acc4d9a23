#include "presenting.h"

#include <algorithm>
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
  // Only the part's rows go to the device, as a bitmap of their own from the part's first row:
  // with its whole height used, no system differs on which end of a top-down bitmap its rows
  // are counted from (Wine counted them from the bottom and showed the wrong rows).
  const int sourceTop = std::min(Nearest(part.top * pixelsPerUnit), pixelsHigh);
  const int sourceHigh = std::min(Nearest((part.bottom - part.top) * pixelsPerUnit), pixelsHigh - sourceTop);
  if (sourceHigh <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = pixelsWide;
  info.bmiHeader.biHeight = -sourceHigh;  // top-down, as the pixel buffer lays rows out
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const int partWide = part.right - part.left;
  StretchDIBits(dc, part.left, part.top, partWide, part.bottom - part.top, Nearest(part.left * pixelsPerUnit), 0,
                Nearest(partWide * pixelsPerUnit), sourceHigh, bits.data() + static_cast<std::size_t>(sourceTop) * pixelsWide,
                &info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace toolkit
