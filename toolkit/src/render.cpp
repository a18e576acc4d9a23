#include "toolkit/render.h"

namespace toolkit {

bool RenderWindowToPng(WindowContent& content, const std::string& path, int scale) {
  Size size = content.GetSize();
  if (size.cx <= 0 || size.cy <= 0 || scale < 1) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.cx * scale, size.cy * scale);
  cairo_surface_set_device_scale(surface, scale, scale);
  cairo_t* cr = cairo_create(surface);
  content.Paint(cr);
  cairo_destroy(cr);
  bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace toolkit
