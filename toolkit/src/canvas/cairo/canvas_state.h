// What the cairo canvas keeps: a cairo context over the caller's pixels.
#pragma once

#include <cairo.h>

#include "canvas.h"

namespace toolkit {

// cairo's ARGB32 format is the pixel buffer's: no copy is made either way.
cairo_surface_t* SurfaceOver(const PixelBuffer& pixels);

struct Canvas::State {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  int scale = 1;
};

}  // namespace toolkit
