#include "presenting.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace toolkit {

void PresentContent(HWND hwnd, HDC dc, WindowContent& content, const RECT& part) {
  RECT client{};
  GetClientRect(hwnd, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;
  const int scale = std::max<int>(1, GetDpiForWindow(hwnd) / USER_DEFAULT_SCREEN_DPI);
  const int pixelsWide = width * scale;
  const int pixelsHigh = height * scale;
  std::vector<std::uint32_t> bits(static_cast<std::size_t>(pixelsWide) * pixelsHigh);
  content.PaintPart(PixelBuffer{bits.data(), pixelsWide, pixelsHigh, pixelsWide * 4, scale},
                    Rect{part.left, part.top, part.right, part.bottom});
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = pixelsWide;
  info.bmiHeader.biHeight = -pixelsHigh;  // top-down, as the pixel buffer lays rows out
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const int partWide = part.right - part.left;
  const int partHigh = part.bottom - part.top;
  StretchDIBits(dc, part.left, part.top, partWide, partHigh, part.left * scale, part.top * scale, partWide * scale,
                partHigh * scale, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace toolkit
