// Device-independent bitmaps and the copies between them and windows. A window
// DC draws into the window's backing image, and the part drawn is shown at the
// next frame: this is how a program presents what it painted.
#include <cstdlib>

#include "gdi_objects.h"
#include "win32/errors.h"
#include "window.h"

namespace win32::windows {
namespace {

// Pixels to read: a cairo surface whose rows may be stored bottom-up.
struct SourceImage {
  cairo_surface_t* surface = nullptr;
  int height = 0;
  bool bottomUp = false;
};

// Pixels to write, and the window that shows them (if any).
struct TargetImage {
  cairo_surface_t* surface = nullptr;
  int height = 0;
  bool bottomUp = false;
  HWND window = nullptr;
};

bool IsSupportedDib(const BITMAPINFO* info) {
  if (info == nullptr || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || info->bmiHeader.biBitCount != 32 ||
      info->bmiHeader.biCompression != BI_RGB || info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

bool TargetOf(HDC dc, TargetImage* target) {
  DeviceContext* context = GdiObjectAs<DeviceContext>(dc);
  if (context == nullptr) return false;
  if (context->memory) {
    Bitmap* bitmap = GdiObjectAs<Bitmap>(context->bitmap);
    if (bitmap == nullptr) return false;
    *target = TargetImage{bitmap->surface, bitmap->height, bitmap->bottomUp, nullptr};
    return true;
  }
  WindowRef window = context->window != nullptr ? FindWindow(context->window) : nullptr;
  if (window == nullptr || window->backing == nullptr) return false;
  *target = TargetImage{window->backing, static_cast<int>(window->Height()), false, window->handle};
  return true;
}

bool SourceOf(HDC dc, SourceImage* source) {
  TargetImage image;
  if (!TargetOf(dc, &image)) return false;
  cairo_surface_mark_dirty(image.surface);  // the program writes the bits directly
  *source = SourceImage{image.surface, image.height, image.bottomUp};
  return true;
}

// Draws the source, scaled by (scaleX, scaleY) with its point (sourceX, sourceY)
// at the destination rectangle's corner, into that rectangle.
bool Composite(HDC destination, RECT area, const SourceImage& source, double sourceX, double sourceY, double scaleX,
               double scaleY) {
  TargetImage target;
  if (!TargetOf(destination, &target)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  cairo_t* cr = cairo_create(target.surface);
  if (target.bottomUp) {
    cairo_translate(cr, 0, target.height);
    cairo_scale(cr, 1, -1);
  }
  cairo_matrix_t matrix;
  double flip = source.bottomUp ? -1 : 1;
  double originY = source.bottomUp ? source.height - sourceY + area.top / scaleY : sourceY - area.top / scaleY;
  cairo_matrix_init(&matrix, 1 / scaleX, 0, 0, flip / scaleY, sourceX - area.left / scaleX, originY);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source.surface);
  cairo_pattern_set_matrix(pattern, &matrix);
  // A copy that maps pixel to pixel stays exact: a window's backing image may hold
  // finer device pixels than its units, which a source drawn that fine fills 1:1.
  double deviceX = 1, deviceY = 1;
  cairo_surface_get_device_scale(target.surface, &deviceX, &deviceY);
  bool unscaled = std::abs(scaleX * deviceX) == 1 && std::abs(scaleY * deviceY) == 1;
  cairo_pattern_set_filter(pattern, unscaled ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_set_source(cr, pattern);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
  cairo_destroy(cr);
  cairo_surface_flush(target.surface);
  if (target.window != nullptr) {
    WindowRef window = FindWindow(target.window);
    RECT shown{std::min(area.left, area.right), std::min(area.top, area.bottom), std::max(area.left, area.right),
               std::max(area.top, area.bottom)};
    gtk_widget_queue_draw_area(window->area, shown.left, shown.top, shown.right - shown.left,
                               shown.bottom - shown.top);
  }
  return true;
}

// StretchDIBits and SetDIBitsToDevice: the caller's bits as a source, for the
// length of the call. A bottom-up DIB's source rows count from its bottom, as on Windows.
int CompositeBits(HDC hdc, RECT area, int xSrc, int ySrc, int srcWidth, int srcHeight, const void* bits,
                  const BITMAPINFO* info) {
  if (bits == nullptr || !IsSupportedDib(info) || srcWidth == 0 || srcHeight == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int width = info->bmiHeader.biWidth;
  int height = std::abs(info->bmiHeader.biHeight);
  bool bottomUp = info->bmiHeader.biHeight > 0;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(const_cast<void*>(bits)), CAIRO_FORMAT_ARGB32, width, height, width * 4);
  int top = bottomUp ? height - ySrc - srcHeight : ySrc;
  double scaleX = double(area.right - area.left) / srcWidth;
  double scaleY = double(area.bottom - area.top) / srcHeight;
  bool drawn = Composite(hdc, area, SourceImage{surface, height, bottomUp}, xSrc, top, scaleX, scaleY);
  cairo_surface_destroy(surface);
  return drawn ? std::abs(srcHeight) : 0;
}

}  // namespace

}  // namespace win32::windows

using namespace win32::windows;

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD) {
  if (!IsSupportedDib(pbmi) || usage != DIB_RGB_COLORS || hSection != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->width = pbmi->bmiHeader.biWidth;
  bitmap->height = std::abs(pbmi->bmiHeader.biHeight);
  bitmap->bottomUp = pbmi->bmiHeader.biHeight > 0;
  bitmap->bits.assign(static_cast<std::size_t>(bitmap->width) * bitmap->height, 0);
  bitmap->surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap->bits.data()),
                                                        CAIRO_FORMAT_ARGB32, bitmap->width, bitmap->height,
                                                        bitmap->width * 4);
  if (ppvBits != nullptr) *ppvBits = bitmap->bits.data();
  return static_cast<HBITMAP>(AddGdiObject(std::move(bitmap)));
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  SourceImage source;
  if (rop != SRCCOPY) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (!SourceOf(hdcSrc, &source)) return FALSE;
  return Composite(hdc, RECT{x, y, x + cx, y + cy}, source, x1, y1, 1, 1) ? TRUE : FALSE;
}

int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                         int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                         DWORD rop) {
  if (iUsage != DIB_RGB_COLORS || rop != SRCCOPY) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  return CompositeBits(hdc, RECT{xDest, yDest, xDest + DestWidth, yDest + DestHeight}, xSrc, ySrc, SrcWidth,
                       SrcHeight, lpBits, lpbmi);
}

// Whole images only: the bits must hold every scan line.
int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                             UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse) {
  if (ColorUse != DIB_RGB_COLORS || lpbmi == nullptr || StartScan != 0 ||
      cLines != static_cast<UINT>(std::abs(lpbmi->bmiHeader.biHeight))) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  RECT area{xDest, yDest, xDest + static_cast<LONG>(w), yDest + static_cast<LONG>(h)};
  return CompositeBits(hdc, area, xSrc, ySrc, static_cast<int>(w), static_cast<int>(h), lpvBits, lpbmi);
}

// Every drawing call finishes its work before it returns.
BOOL WINAPI GdiFlush() { return TRUE; }
