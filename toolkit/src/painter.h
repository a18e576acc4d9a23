// Painter: draws colours, image descriptions and text into a cairo context for
// the controls of one window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <cairo.h>

#include "toolkit/fonts.h"
#include "toolkit/geometry.h"
#include "toolkit/text_controls.h"

namespace toolkit {

class WindowContent;

struct TextStyle {
  FontSpec font;
  std::uint32_t colour = 0;  // only red, green and blue count
  HAlign align = HAlign::kLeft;
  VAlign valign = VAlign::kCenter;
  bool wrap = false;
  bool html = false;  // inline tags {b} {i} {u} {c #RRGGBB} {n}
};

class Painter {
 public:
  // Controls that lie wholly outside `area` are left out: nothing of them would be shown.
  Painter(cairo_t* cr, const WindowContent& content, const Rect& area);

  const WindowContent& Content() const { return content_; }

  // Restricts drawing to `rect` until the matching PopClip.
  void PushClip(const Rect& rect);
  void PopClip();
  // Whether any of `rect` lies inside the area being painted.
  bool Touches(const Rect& rect) const;

  void FillRect(const Rect& rect, std::uint32_t argb);
  // Border lines inside `rect`, `widths` thick on each edge.
  void DrawBorder(const Rect& rect, const Rect& widths, std::uint32_t argb);
  // Draws an image description over `rect`; false when nothing could be drawn.
  bool DrawImage(const Rect& rect, std::string_view description);
  // Lays the text out in the style's font, aligned and clipped to `rect`.
  void DrawAlignedText(const Rect& rect, const std::string& text, const TextStyle& style);

 private:
  cairo_t* cr_;
  const WindowContent& content_;
  Rect area_;
};

// Pango markup for a text with the toolkit's inline tags; everything else escaped.
std::string InlineTagsToMarkup(std::string_view text);
// The characters a text with inline tags shows, without the tags.
std::string InlineTagsToPlainText(std::string_view text);

}  // namespace toolkit
