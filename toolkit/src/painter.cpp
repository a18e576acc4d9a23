/*
 * Draws fills, borders, images and text by handing them to a Canvas. An image description is
 * parsed, its image looked up, and the result drawn in one piece or in nine, clipped to the given
 * rectangle. Rectangles are in layout units until Times turns a source rectangle into image
 * pixels.
 */
#include "painter.h"

#include <algorithm>
#include <vector>

#include "image_cache.h"
#include "image_description.h"

namespace toolkit {
namespace {

Rect Times(const Rect& r, int factor) {
  return Rect{r.left * factor, r.top * factor, r.right * factor, r.bottom * factor};
}

// Splits a rectangle into 3 x 3 parts by the corner widths.
std::vector<Rect> NineParts(const Rect& r, const Rect& corner) {
  // For r from 0 to 100 with corners of 10 and 20, xs is 0, 10, 80, 100. Parts come row by row, so
  // equal indices in two results name matching parts.
  int xs[4] = {r.left, r.left + corner.left, r.right - corner.right, r.right};
  int ys[4] = {r.top, r.top + corner.top, r.bottom - corner.bottom, r.bottom};
  std::vector<Rect> parts;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      parts.push_back(Rect{xs[column], ys[row], xs[column + 1], ys[row + 1]});
    }
  }
  return parts;
}

}  // namespace

Painter::Painter(Canvas& canvas, const WindowContent& content, const Rect& area)
    : canvas_(canvas), content_(content), area_(area) {}

void Painter::PushClip(const Rect& rect) { canvas_.PushClip(rect); }

void Painter::PopClip() { canvas_.PopClip(); }

bool Painter::Touches(const Rect& rect) const {
  // Rectangles that only share an edge do not touch.
  return rect.left < area_.right && rect.right > area_.left && rect.top < area_.bottom && rect.bottom > area_.top;
}

void Painter::FillRect(const Rect& rect, std::uint32_t argb) { canvas_.FillRect(rect, argb); }

void Painter::DrawBorder(const Rect& rect, const Rect& widths, std::uint32_t argb) {
  FillRect(Rect{rect.left, rect.top, rect.right, rect.top + widths.top}, argb);
  FillRect(Rect{rect.left, rect.bottom - widths.bottom, rect.right, rect.bottom}, argb);
  // The sides run between the top and bottom lines, so that a translucent colour is not laid twice
  // on the corners.
  FillRect(Rect{rect.left, rect.top + widths.top, rect.left + widths.left, rect.bottom - widths.bottom}, argb);
  FillRect(Rect{rect.right - widths.right, rect.top + widths.top, rect.right, rect.bottom - widths.bottom}, argb);
}

bool Painter::DrawImage(const Rect& rect, std::string_view text) {
  std::optional<ImageDescription> description = ParseImageDescription(text);
  if (!description) return false;
  // Descriptions count in layout units; a finer companion has `unit` pixels to each. The
  // companion is taken from scale 2 on; below, the 1x image is scaled smoothly.
  const Image image = FindImage(description->file, static_cast<int>(canvas_.DeviceScale()));
  if (!image.pixels) return false;
  const int unit = image.pixelsPerUnit;
  // An image of 200 x 100 pixels with 2 per unit counts as 100 x 50.
  Rect whole{0, 0, image.pixels->width / unit, image.pixels->height / unit};
  Rect source = description->source.value_or(whole);
  source.right = std::min(source.right, whole.right);
  source.bottom = std::min(source.bottom, whole.bottom);
  Rect target = rect;
  if (description->dest) {
    const Rect& d = *description->dest;
    // The description's dest counts from the top left of rect; the clip below cuts off what
    // reaches beyond rect.
    target = Rect{rect.left + d.left, rect.top + d.top, rect.left + d.right, rect.top + d.bottom};
  }
  PushClip(rect);
  const Rect& corner = description->corner;
  if (corner == Rect{}) {
    canvas_.DrawImagePart(*image.pixels, Times(source, unit), target);
  } else {
    std::vector<Rect> from = NineParts(source, corner);
    // The same corner widths serve source and target, so corners keep their size and the parts
    // between them take up the difference.
    std::vector<Rect> to = NineParts(target, corner);
    for (std::size_t i = 0; i < from.size(); ++i) canvas_.DrawImagePart(*image.pixels, Times(from[i], unit), to[i]);
  }
  PopClip();
  return true;
}

void Painter::DrawAlignedText(const Rect& rect, const std::string& text, const TextStyle& style, bool inlineTags) {
  if (text.empty()) return;
  if (inlineTags) {
    canvas_.ShowText(rect, ParseInlineTags(text), style);
    return;
  }
  // Without inline tags the text is one plain run, and "{b}" shows as written.
  TextRun run;
  run.text = text;
  canvas_.ShowText(rect, {run}, style);
}

}  // namespace toolkit
