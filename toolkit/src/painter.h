// Painter: draws colours, image descriptions and text onto a canvas for the controls of
// one window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "canvas/canvas.h"
#include "toolkit/geometry.h"

namespace toolkit {

class WindowContent;

class Painter {
 public:
  // Controls that lie wholly outside `area` are left out: nothing of them would be shown.
  Painter(Canvas& canvas, const WindowContent& content, const Rect& area);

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
  // Lays the text out in the style's font, aligned and clipped to `rect`; with `inlineTags`,
  // its tags {b} {i} {u} {c #RRGGBB} {n} style it.
  void DrawAlignedText(const Rect& rect, const std::string& text, const TextStyle& style, bool inlineTags = false);

 private:
  Canvas& canvas_;
  const WindowContent& content_;
  Rect area_;
};

}  // namespace toolkit
