/*
 * Loads a PNG through cairo into one fixed pixel format, so that pictures from different sources
 * can be compared as plain numbers. Load is the way in and gives nullopt for a file cairo cannot
 * read; SameAs builds on Pixel, which does the bounds check for both pictures.
 */
#include "screen_image.h"

namespace e2e {

std::optional<ScreenImage> ScreenImage::Load(const std::string& path) {
  cairo_surface_t* loaded = cairo_image_surface_create_from_png(path.c_str());
  // On failure cairo returns a surface in an error state, not null, and that one has to be
  // destroyed too.
  if (cairo_surface_status(loaded) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(loaded);
    return std::nullopt;
  }
  // One known pixel format, whatever the PNG held.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(loaded),
                                                        cairo_image_surface_get_height(loaded));
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_surface(cr, loaded, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(loaded);
  // Cairo requires a flush before the pixel memory is read directly, as Pixel does.
  cairo_surface_flush(surface);
  return ScreenImage(surface);
}

// Copies of a ScreenImage share one surface; the last one destroys it.
ScreenImage::ScreenImage(cairo_surface_t* surface) : surface_(surface, cairo_surface_destroy) {}

int ScreenImage::width() const { return cairo_image_surface_get_width(surface_.get()); }
int ScreenImage::height() const { return cairo_image_surface_get_height(surface_.get()); }

std::uint32_t ScreenImage::Pixel(int x, int y) const {
  // Outside the picture the answer is 0, the same as black, so SameAs may run over an edge without
  // reading foreign memory.
  if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
  const unsigned char* row =
      cairo_image_surface_get_data(surface_.get()) + y * cairo_image_surface_get_stride(surface_.get());
  return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu;
}

bool ScreenImage::SameAs(const ScreenImage& other, const Area& area, int dx, int dy) const {
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (Pixel(x, y) != other.Pixel(x + dx, y + dy)) return false;
    }
  }
  return true;
}

}  // namespace e2e
