// A PNG screenshot or reference picture, read with cairo, for pixel checks.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "desktop.h"

namespace e2e {

class ScreenImage {
 public:
  static std::optional<ScreenImage> Load(const std::string& path);

  int width() const;
  int height() const;
  // 0xRRGGBB; alpha is dropped (the screen has none).
  std::uint32_t Pixel(int x, int y) const;
  // Whether `area` of this picture shows the same pixels as `other` has at
  // `area` moved by (dx, dy).
  bool SameAs(const ScreenImage& other, const Area& area, int dx, int dy) const;

 private:
  explicit ScreenImage(cairo_surface_t* surface);
  std::shared_ptr<cairo_surface_t> surface_;
};

}  // namespace e2e
