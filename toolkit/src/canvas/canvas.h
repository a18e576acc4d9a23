// Canvas: the drawing the toolkit does, over a pixel buffer, in layout units. At a fractional
// scale, rectangle edges (fills, clips, image targets) fall on the nearest device pixel edge,
// each edge on its own, so rectangles that touch in layout units touch in device pixels. Each platform
// has its backend in a folder of its own (cairo/ draws with cairo and pango, windows/ in
// software with DirectWrite's glyphs), picked by the build; what a control shows and in
// which state is the painter's business, not the canvas's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image_decoding.h"
#include "inline_tags.h"
#include "toolkit/alignment.h"
#include "toolkit/fonts.h"
#include "toolkit/geometry.h"
#include "toolkit/pixel_buffer.h"

namespace toolkit {

struct TextStyle {
  FontSpec font;
  std::uint32_t colour = 0;  // only red, green and blue count
  HAlign align = HAlign::kLeft;
  VAlign valign = VAlign::kCenter;
  bool wrap = false;
};

class Canvas {
 public:
  // Draws into `pixels`, which must outlive the canvas; what is drawn is there once the
  // canvas is gone.
  explicit Canvas(const PixelBuffer& pixels);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Device pixels per layout unit, 1 at least.
  double DeviceScale() const;

  // Restricts drawing to `rect` until the matching PopClip.
  void PushClip(const Rect& rect);
  void PopClip();

  // Blends `argb` (alpha counts) over `rect`.
  void FillRect(const Rect& rect, std::uint32_t argb);
  // Draws the `source` pixels of `image` scaled into `target`, whose edges the image's own
  // edge pixels stretch to.
  void DrawImagePart(const DecodedImage& image, const Rect& source, const Rect& target);
  // Lays `runs` out in the style's font and draws them in `rect`: aligned both ways; when the
  // style wraps, broken at words (or inside a word too long for a line) to the rect's width,
  // else on one line per line break; whatever falls outside `rect` is cut off.
  void ShowText(const Rect& rect, const std::vector<TextRun>& runs, const TextStyle& style);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Writes `pixels` to a PNG file (colour and alpha, unpremultiplied); false when it cannot.
bool WritePng(const PixelBuffer& pixels, const std::string& path);

}  // namespace toolkit
