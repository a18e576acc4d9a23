/*
 * Releases the cairo surface or pixbuf reference a destroyed GDI object holds.
 */
#include "gdi_objects.h"

namespace win32::windows {

Bitmap::~Bitmap() {
  if (surface != nullptr) cairo_surface_destroy(surface);
}

Icon::~Icon() {
  if (pixbuf != nullptr) g_object_unref(pixbuf);
}

}  // namespace win32::windows
