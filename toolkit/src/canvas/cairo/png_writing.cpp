/*
 * Writes the pixels through a temporary cairo surface, destroyed whether or not the write
 * succeeded.
 */
#include "canvas_state.h"

namespace toolkit {

bool WritePng(const PixelBuffer& pixels, const std::string& path) {
  cairo_surface_t* surface = SurfaceOver(pixels);
  const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

}  // namespace toolkit
