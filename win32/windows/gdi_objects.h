// GDI's objects (device contexts, bitmaps, fonts, brushes, icons, cursors), kept
// in the stand-in's handle table: a stale or foreign handle is refused, never followed.
#pragma once

#include <memory>
#include <vector>

#include "win32/user32.h"
#include "win32_stand_in/handle_table.h"

// After the stand-in's headers, whose TRUE and FALSE GLib then keeps.
#include <gtk/gtk.h>

namespace win32::windows {

struct GdiObject : KernelObject {
  bool stock = false;  // shared by everybody and never deleted
};

struct Bitmap : GdiObject {
  ~Bitmap() override;
  int width = 0;
  int height = 0;
  bool bottomUp = false;
  std::vector<std::uint32_t> bits;
  cairo_surface_t* surface = nullptr;  // over bits
  HDC selectedInto = nullptr;
};

struct DeviceContext : GdiObject {
  HWND window = nullptr;  // a window's DC draws into what the window shows
  bool memory = false;    // a memory DC draws into its selected bitmap
  HBITMAP bitmap = nullptr;
  HFONT font = nullptr;
  HBRUSH brush = nullptr;
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF backgroundColour = RGB(255, 255, 255);
};

struct Font : GdiObject {
  LOGFONTA description{};
};

struct Brush : GdiObject {
  COLORREF colour = 0;
};

struct Icon : GdiObject {
  ~Icon() override;
  GdkPixbuf* pixbuf = nullptr;
};

struct Cursor : GdiObject {
  const char* name = "default";  // a CSS cursor name
};

inline void* AddGdiObject(std::unique_ptr<GdiObject> object) { return RegisterHandle(std::move(object)); }

inline GdiObject* LookUpGdiObject(const void* handle) { return HandleAs<GdiObject>(const_cast<void*>(handle)); }

inline bool RemoveGdiObject(const void* handle) { return ReleaseHandle(const_cast<void*>(handle)); }

template <typename Kind>
Kind* GdiObjectAs(const void* handle) {
  return HandleAs<Kind>(const_cast<void*>(handle));
}

}  // namespace win32::windows
