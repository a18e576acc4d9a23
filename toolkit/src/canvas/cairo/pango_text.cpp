/*
 * Lays out and draws text with Pango on the canvas's cairo context. ShowText builds a layout from
 * the font and the runs, measures it, places it in the rectangle and draws it clipped. Wrapped
 * text is aligned by Pango within the given width, while unwrapped text is placed by hand from its
 * measured size.
 */
#include "canvas_state.h"

#include <algorithm>
#include <cstdio>

#include <glib.h>
#include <pango/pangocairo.h>

namespace toolkit {
namespace {

std::string Escape(std::string_view text) {
  // Keeps an ampersand or angle bracket in the text from being read as markup. GLib allocates the
  // result, so it is copied and freed here.
  gchar* escaped = g_markup_escape_text(text.data(), static_cast<gssize>(text.size()));
  std::string result(escaped);
  g_free(escaped);
  return result;
}

bool IsStyled(const TextRun& run) { return run.bold || run.italic || run.underline || run.colour; }

// Pango markup for the runs, each in its own tags.
std::string MarkupOf(const std::vector<TextRun>& runs) {
  std::string markup;
  for (const TextRun& run : runs) {
    std::string open, close;
    auto wrap = [&](const std::string& start, const std::string& end) {
      open += start;
      // Closing tags are put in front, so the last one opened closes first and the tags nest
      // properly.
      close = end + close;
    };
    if (run.bold) wrap("<b>", "</b>");
    if (run.italic) wrap("<i>", "</i>");
    if (run.underline) wrap("<u>", "</u>");
    if (run.colour) {
      // Room for the hash sign, six digits and the terminator. The mask drops the alpha byte,
      // which would need two more digits.
      char colour[8];
      std::snprintf(colour, sizeof(colour), "#%06X", static_cast<unsigned>(*run.colour & 0xFFFFFF));
      wrap(std::string("<span foreground=\"") + colour + "\">", "</span>");
    }
    markup += open + Escape(run.text) + close;
  }
  return markup;
}

// Plain runs go in as text, styled ones as markup.
void SetRuns(PangoLayout* layout, const std::vector<TextRun>& runs) {
  // One styled run sends them all through markup, because a layout takes a single text. Plain runs
  // are then escaped too.
  if (std::any_of(runs.begin(), runs.end(), IsStyled)) {
    pango_layout_set_markup(layout, MarkupOf(runs).c_str(), -1);
    return;
  }
  std::string text;
  for (const TextRun& run : runs) text += run.text;
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
}

PangoFontDescription* MakeFont(const FontSpec& font) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, font.face.c_str());
  pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // An absolute size is in device units rather than points, so it does not depend on a font
  // resolution. Pango counts in fractions of a unit, hence PANGO_SCALE.
  pango_font_description_set_absolute_size(description, font.size * PANGO_SCALE);
  return description;
}

PangoAlignment AlignmentOf(HAlign align) {
  return align == HAlign::kCenter ? PANGO_ALIGN_CENTER : align == HAlign::kRight ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
}

}  // namespace

void Canvas::ShowText(const Rect& rect, const std::vector<TextRun>& runs, const TextStyle& style) {
  if (runs.empty() || rect.IsEmpty()) return;
  cairo_t* cr = state_->cr;
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = MakeFont(style.font);
  pango_layout_set_font_description(layout, font);
  // The layout keeps its own copy of the description.
  pango_font_description_free(font);
  SetRuns(layout, runs);
  // Without a width the layout stays as wide as its text, and Pango has nothing to align a single
  // line against.
  if (style.wrap) {
    pango_layout_set_width(layout, rect.Width() * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, AlignmentOf(style.align));
  }
  int width = 0, height = 0;
  // Must follow the font, text and width settings, since all of them change the size.
  pango_layout_get_pixel_size(layout, &width, &height);
  int x = rect.left;
  // Text 60 wide in a rectangle 200 wide moves right by 70.
  if (!style.wrap && style.align == HAlign::kCenter) x += (rect.Width() - width) / 2;
  if (!style.wrap && style.align == HAlign::kRight) x += rect.Width() - width;
  // Centred text taller than the rectangle starts above it: 30 in a height of 20 gives an offset
  // of -5, and the clip cuts both ends.
  int y = style.valign == VAlign::kTop      ? rect.top
          : style.valign == VAlign::kBottom ? rect.bottom - height
                                            : rect.top + (rect.Height() - height) / 2;
  // Also saves the drawing state, so the text colour set next is undone by PopClip.
  PushClip(rect);
  cairo_set_source_rgb(cr, ((style.colour >> 16) & 0xFF) / 255.0, ((style.colour >> 8) & 0xFF) / 255.0,
                       (style.colour & 0xFF) / 255.0);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  PopClip();
  g_object_unref(layout);
}

}  // namespace toolkit
