/*
 * Keeps device contexts and the bitmaps, fonts and brushes selected into them, all reached by
 * handle through one object table. A window DC names a window and a memory DC draws into its
 * selected bitmap. The DC stores the bitmap's handle and the bitmap stores the DC's in
 * selectedInto, so SelectBitmap, DeleteDC and DeleteObject have to keep both sides in step. Stock
 * objects are shared defaults that DeleteObject leaves in place.
 */
#include <cstring>
#include <utility>

#include "gdi_objects.h"
#include "win32/errors.h"
#include "window.h"

namespace win32::windows {
namespace {

template <typename Kind>
HGDIOBJ StockObject() {
  // Each Kind has its own static, so there is one stock object per kind, made at the first call.
  static HGDIOBJ stock = [] {
    auto object = std::make_unique<Kind>();
    object->stock = true;
    return AddGdiObject(std::move(object));
  }();
  return stock;
}

// A memory DC starts with a 1 x 1 bitmap, so that the bitmap a program selects
// can be swapped back out, as on Windows.
HBITMAP StockBitmap() {
  static HBITMAP stock = [] {
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->stock = true;
    bitmap->width = bitmap->height = 1;
    bitmap->bits.assign(1, 0);
    // Cairo draws straight into the memory of bits and makes no copy, so the vector must not be
    // resized while the surface lives. The stride of 4 is one pixel of 4 bytes.
    bitmap->surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap->bits.data()),
                                                          CAIRO_FORMAT_ARGB32, 1, 1, 4);
    return static_cast<HBITMAP>(AddGdiObject(std::move(bitmap)));
  }();
  return stock;
}

HDC NewDc(std::unique_ptr<DeviceContext> dc) {
  // With defaults in place, the first SelectObject has a previous handle to return, which the
  // program can select back later.
  dc->font = static_cast<HFONT>(StockObject<Font>());
  dc->brush = static_cast<HBRUSH>(StockObject<Brush>());
  return static_cast<HDC>(AddGdiObject(std::move(dc)));
}

HGDIOBJ SelectBitmap(HDC handle, DeviceContext* dc, HBITMAP bitmapHandle, Bitmap* bitmap) {
  // Only a memory DC takes a bitmap, and a bitmap belongs to one DC at a time. The stock bitmap is
  // exempt because every new memory DC starts with it.
  if (!dc->memory || (bitmap->selectedInto != nullptr && bitmap->selectedInto != handle && !bitmap->stock)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HBITMAP previous = dc->bitmap;
  // The old bitmap is let go before the new one is marked. In the other order, selecting the same
  // bitmap again would leave it marked as free.
  if (Bitmap* old = GdiObjectAs<Bitmap>(previous)) old->selectedInto = nullptr;
  bitmap->selectedInto = handle;
  dc->bitmap = bitmapHandle;
  return previous;
}

}  // namespace

HDC CreateWindowDc(HWND window) {
  auto dc = std::make_unique<DeviceContext>();
  dc->window = window;
  return NewDc(std::move(dc));
}

void ReleaseWindowDc(HDC dc) {
  if (DeviceContext* context = GdiObjectAs<DeviceContext>(dc); context != nullptr && !context->memory) {
    RemoveGdiObject(dc);
  }
}

COLORREF TextColourOf(HDC dc) {
  DeviceContext* context = GdiObjectAs<DeviceContext>(dc);
  return context != nullptr ? context->textColour : RGB(0, 0, 0);
}

// False means that there is no brush or just the stock one; the colour is then left untouched, so
// the caller's default stands.
bool BrushColour(HBRUSH brush, COLORREF* colour) {
  Brush* found = GdiObjectAs<Brush>(brush);
  if (found == nullptr || found->stock) return false;
  *colour = found->colour;
  return true;
}

// The stock font has no description worth applying, so it counts as no font.
bool FontOf(HFONT font, LOGFONTA* description) {
  Font* found = GdiObjectAs<Font>(font);
  if (found == nullptr || found->stock) return false;
  *description = found->description;
  return true;
}

}  // namespace win32::windows

using namespace win32::windows;

HDC WINAPI GetDC(HWND hWnd) {
  // A null window still gets a DC, which answers queries such as GetDeviceCaps but has no backing
  // image to draw into.
  if (hWnd != nullptr && FindWindow(hWnd) == nullptr) return nullptr;
  return CreateWindowDc(hWnd);
}

// Every GetDC adds a new object to the table, and this call takes it out again. A memory DC is
// refused, as it belongs to DeleteDC.
int WINAPI ReleaseDC(HWND, HDC hDC) {
  DeviceContext* dc = GdiObjectAs<DeviceContext>(hDC);
  if (dc == nullptr || dc->memory) return 0;
  RemoveGdiObject(hDC);
  return 1;
}

HDC WINAPI CreateCompatibleDC(HDC) {
  auto dc = std::make_unique<DeviceContext>();
  dc->memory = true;
  HDC handle = NewDc(std::move(dc));
  // Done after NewDc, because the bitmap records the DC's handle and that exists only once the DC
  // is in the table.
  SelectBitmap(handle, GdiObjectAs<DeviceContext>(handle), StockBitmap(), GdiObjectAs<Bitmap>(StockBitmap()));
  return handle;
}

BOOL WINAPI DeleteDC(HDC hdc) {
  DeviceContext* dc = GdiObjectAs<DeviceContext>(hdc);
  if (dc == nullptr) return FALSE;
  // The stock bitmap is shared, so its mark may already name a newer DC and must then stay. For a
  // program's own bitmap, clearing the mark is what lets DeleteObject remove it.
  if (Bitmap* bitmap = GdiObjectAs<Bitmap>(dc->bitmap); bitmap != nullptr && bitmap->selectedInto == hdc) {
    bitmap->selectedInto = nullptr;
  }
  return RemoveGdiObject(hdc) ? TRUE : FALSE;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
  if (GdiObjectAs<DeviceContext>(hdc) == nullptr) return 0;
  switch (index) {
    case LOGPIXELSX:
    // Stays at 96 whatever the display scale; GetDpiForWindow is the call that follows the scale.
    case LOGPIXELSY: return 96;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL: return 32;
    default: return 0;
  }
}

// Returns the handle it replaces, of the same kind, so that the program can put it back. Objects
// of other kinds, such as cursors, end in the error.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  DeviceContext* dc = GdiObjectAs<DeviceContext>(hdc);
  GdiObject* object = LookUpGdiObject(h);
  if (dc == nullptr || object == nullptr) return nullptr;
  if (auto* bitmap = dynamic_cast<Bitmap*>(object)) return SelectBitmap(hdc, dc, static_cast<HBITMAP>(h), bitmap);
  if (dynamic_cast<Font*>(object) != nullptr) return std::exchange(dc->font, static_cast<HFONT>(h));
  if (dynamic_cast<Brush*>(object) != nullptr) return std::exchange(dc->brush, static_cast<HBRUSH>(h));
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  GdiObject* object = LookUpGdiObject(ho);
  // Device contexts have their own calls, DeleteDC and ReleaseDC.
  if (object == nullptr || dynamic_cast<DeviceContext*>(object) != nullptr) return FALSE;
  if (object->stock) return TRUE;
  // A bitmap still selected into a DC stays, as on Windows.
  if (auto* bitmap = dynamic_cast<Bitmap*>(object); bitmap != nullptr && bitmap->selectedInto != nullptr) return FALSE;
  return RemoveGdiObject(ho) ? TRUE : FALSE;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  auto brush = std::make_unique<Brush>();
  brush->colour = color;
  return static_cast<HBRUSH>(AddGdiObject(std::move(brush)));
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = GdiObjectAs<DeviceContext>(hdc);
  // The old colour goes back to the caller, who can restore it with a second call.
  return dc == nullptr ? CLR_INVALID : std::exchange(dc->textColour, color);
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = GdiObjectAs<DeviceContext>(hdc);
  return dc == nullptr ? CLR_INVALID : std::exchange(dc->backgroundColour, color);
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf) {
  if (lplf == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto font = std::make_unique<Font>();
  font->description = *lplf;
  // The caller's face name may fill the whole array without a terminator, and FontRules reads it
  // as a C string.
  font->description.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(AddGdiObject(std::move(font)));
}

HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                         DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                         DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName) {
  LOGFONTA description{cHeight,
                       cWidth,
                       cEscapement,
                       cOrientation,
                       cWeight,
                       static_cast<BYTE>(bItalic),
                       static_cast<BYTE>(bUnderline),
                       static_cast<BYTE>(bStrikeOut),
                       static_cast<BYTE>(iCharSet),
                       static_cast<BYTE>(iOutPrecision),
                       static_cast<BYTE>(iClipPrecision),
                       static_cast<BYTE>(iQuality),
                       static_cast<BYTE>(iPitchAndFamily),
                       {}};
  // The array starts zeroed and its last byte is never written, so a name that is too long is cut
  // and still terminated.
  if (pszFaceName != nullptr) std::strncpy(description.lfFaceName, pszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectA(&description);
}
