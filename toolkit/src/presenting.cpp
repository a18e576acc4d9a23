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
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bits.data()),
                                                                 CAIRO_FORMAT_ARGB32, pixelsWide, pixelsHigh,
                                                                 pixelsWide * 4);
  cairo_surface_set_device_scale(surface, scale, scale);
  cairo_t* cr = cairo_create(surface);
  content.PaintPart(cr, Rect{part.left, part.top, part.right, part.bottom});
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = pixelsWide;
  info.bmiHeader.biHeight = -pixelsHigh;  // top-down, as cairo lays rows out
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const int partWide = part.right - part.left;
  const int partHigh = part.bottom - part.top;
  StretchDIBits(dc, part.left, part.top, partWide, partHigh, part.left * scale, part.top * scale, partWide * scale,
                partHigh * scale, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace toolkit
