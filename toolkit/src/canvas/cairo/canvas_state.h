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
  double scale = 1;

  // `rect` with each edge moved onto the nearest device pixel edge, in layout units again: a
  // fill at a fractional scale then covers whole pixels and meets its neighbour without a seam.
  struct Box {
    double left, top, width, height;
  };
  Box OnPixels(const Rect& rect) const;
};

}  // namespace toolkit
