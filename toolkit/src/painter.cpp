#include "painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glib.h>
#include <pango/pangocairo.h>

#include "image_cache.h"
#include "image_description.h"

namespace toolkit {
namespace {

void SetColour(cairo_t* cr, std::uint32_t argb, bool withAlpha) {
  double a = withAlpha ? ((argb >> 24) & 0xFF) / 255.0 : 1.0;
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, a);
}

// Draws the `source` part of `image` scaled into `target`.
void DrawSlice(cairo_t* cr, cairo_surface_t* image, const Rect& source, const Rect& target) {
  if (source.IsEmpty() || target.IsEmpty()) return;
  cairo_surface_t* part = cairo_surface_create_for_rectangle(image, source.left, source.top,
                                                             source.Width(), source.Height());
  cairo_save(cr);
  cairo_rectangle(cr, target.left, target.top, target.Width(), target.Height());
  cairo_clip(cr);
  cairo_translate(cr, target.left, target.top);
  cairo_scale(cr, static_cast<double>(target.Width()) / source.Width(),
              static_cast<double>(target.Height()) / source.Height());
  cairo_set_source_surface(cr, part, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(part);
}

Rect Times(const Rect& r, int factor) {
  return Rect{r.left * factor, r.top * factor, r.right * factor, r.bottom * factor};
}

// Device pixels per layout unit of what `cr` draws into.
int DeviceScaleOf(cairo_t* cr) {
  double x = 1, y = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &x, &y);
  return std::max(1, static_cast<int>(std::lround(std::max(x, y))));
}

// Splits a rectangle into 3 x 3 parts by the corner widths.
std::vector<Rect> NineParts(const Rect& r, const Rect& corner) {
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

std::string Escape(std::string_view text) {
  gchar* escaped = g_markup_escape_text(text.data(), static_cast<gssize>(text.size()));
  std::string result(escaped);
  g_free(escaped);
  return result;
}

PangoFontDescription* MakeFont(const FontSpec& font) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, font.face.c_str());
  pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(description, font.size * PANGO_SCALE);
  return description;
}

}  // namespace

Painter::Painter(cairo_t* cr, const WindowContent& content, const Rect& area)
    : cr_(cr), content_(content), area_(area) {
  LoadFontAliases();
}

void Painter::PushClip(const Rect& rect) {
  cairo_save(cr_);
  cairo_rectangle(cr_, rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
  cairo_clip(cr_);
}

void Painter::PopClip() { cairo_restore(cr_); }

bool Painter::Touches(const Rect& rect) const {
  return rect.left < area_.right && rect.right > area_.left && rect.top < area_.bottom && rect.bottom > area_.top;
}

void Painter::FillRect(const Rect& rect, std::uint32_t argb) {
  if ((argb >> 24) == 0 || rect.IsEmpty()) return;
  SetColour(cr_, argb, true);
  cairo_rectangle(cr_, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_fill(cr_);
}

void Painter::DrawBorder(const Rect& rect, const Rect& widths, std::uint32_t argb) {
  FillRect(Rect{rect.left, rect.top, rect.right, rect.top + widths.top}, argb);
  FillRect(Rect{rect.left, rect.bottom - widths.bottom, rect.right, rect.bottom}, argb);
  FillRect(Rect{rect.left, rect.top + widths.top, rect.left + widths.left, rect.bottom - widths.bottom}, argb);
  FillRect(Rect{rect.right - widths.right, rect.top + widths.top, rect.right, rect.bottom - widths.bottom}, argb);
}

bool Painter::DrawImage(const Rect& rect, std::string_view text) {
  std::optional<ImageDescription> description = ParseImageDescription(text);
  if (!description) return false;
  // Descriptions count in layout units; a finer companion has `unit` pixels to each.
  const Image image = FindImage(description->file, DeviceScaleOf(cr_));
  if (!image.surface) return false;
  const int unit = image.pixelsPerUnit;
  Rect whole{0, 0, cairo_image_surface_get_width(image.surface) / unit,
             cairo_image_surface_get_height(image.surface) / unit};
  Rect source = description->source.value_or(whole);
  source.right = std::min(source.right, whole.right);
  source.bottom = std::min(source.bottom, whole.bottom);
  Rect target = rect;
  if (description->dest) {
    const Rect& d = *description->dest;
    target = Rect{rect.left + d.left, rect.top + d.top, rect.left + d.right, rect.top + d.bottom};
  }
  PushClip(rect);
  const Rect& corner = description->corner;
  if (corner == Rect{}) {
    DrawSlice(cr_, image.surface, Times(source, unit), target);
  } else {
    std::vector<Rect> from = NineParts(source, corner);
    std::vector<Rect> to = NineParts(target, corner);
    for (std::size_t i = 0; i < from.size(); ++i) DrawSlice(cr_, image.surface, Times(from[i], unit), to[i]);
  }
  PopClip();
  return true;
}

void Painter::DrawAlignedText(const Rect& rect, const std::string& text, const TextStyle& style) {
  if (text.empty() || rect.IsEmpty()) return;
  PangoLayout* layout = pango_cairo_create_layout(cr_);
  PangoFontDescription* font = MakeFont(style.font);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  if (style.html) {
    pango_layout_set_markup(layout, InlineTagsToMarkup(text).c_str(), -1);
  } else {
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  }
  if (style.wrap) {
    pango_layout_set_width(layout, rect.Width() * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, style.align == HAlign::kCenter ? PANGO_ALIGN_CENTER
                                       : style.align == HAlign::kRight ? PANGO_ALIGN_RIGHT
                                                                       : PANGO_ALIGN_LEFT);
  }
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  int x = rect.left;
  if (!style.wrap && style.align == HAlign::kCenter) x += (rect.Width() - width) / 2;
  if (!style.wrap && style.align == HAlign::kRight) x += rect.Width() - width;
  int y = style.valign == VAlign::kTop      ? rect.top
          : style.valign == VAlign::kBottom ? rect.bottom - height
                                            : rect.top + (rect.Height() - height) / 2;
  PushClip(rect);
  SetColour(cr_, style.colour, false);
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, layout);
  PopClip();
  g_object_unref(layout);
}

std::string InlineTagsToMarkup(std::string_view text) {
  std::string markup;
  std::vector<std::string> open;  // closing markup of the tags still open
  while (!text.empty()) {
    std::size_t brace = text.find('{');
    std::size_t end = brace == std::string_view::npos ? brace : text.find('}', brace);
    if (end == std::string_view::npos) {
      markup += Escape(text);
      break;
    }
    markup += Escape(text.substr(0, brace));
    std::string_view tag = text.substr(brace + 1, end - brace - 1);
    text.remove_prefix(end + 1);
    if (tag == "b" || tag == "i" || tag == "u") {
      markup += "<" + std::string(tag) + ">";
      open.push_back("</" + std::string(tag) + ">");
    } else if (tag.starts_with("c #") && tag.size() == 9 &&
               std::all_of(tag.begin() + 3, tag.end(), [](char c) { return g_ascii_isxdigit(c); })) {
      markup += "<span foreground=\"#" + Escape(tag.substr(3)) + "\">";
      open.push_back("</span>");
    } else if (tag == "n") {
      markup += "\n";
    } else if ((tag == "/b" || tag == "/i" || tag == "/u" || tag == "/c") && !open.empty() &&
               open.back() == (tag == "/c" ? "</span>" : "<" + std::string(tag) + ">")) {
      markup += open.back();
      open.pop_back();
    } else {
      markup += Escape("{" + std::string(tag) + "}");
    }
  }
  for (auto it = open.rbegin(); it != open.rend(); ++it) markup += *it;
  return markup;
}

std::string InlineTagsToPlainText(std::string_view text) {
  char* plain = nullptr;
  if (!pango_parse_markup(InlineTagsToMarkup(text).c_str(), -1, 0, nullptr, &plain, nullptr, nullptr)) return "";
  std::string result(plain);
  g_free(plain);
  return result;
}

}  // namespace toolkit
