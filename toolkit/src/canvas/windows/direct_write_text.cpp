/*
 * Draws styled runs of text by joining them into one DirectWrite layout, so that wrapping and
 * alignment work across run boundaries. ShowText makes the format, then the layout, lays each
 * run's look over its range, and has the layout call back into a GlyphPainter, which blends into
 * the canvas's pixels. Box and font size are scaled beforehand, so the layout works in device
 * pixels throughout. When the factory, format or layout cannot be had, nothing is drawn.
 */
#include <dwrite.h>

#include <string>

#include "canvas_state.h"
#include "com_objects.h"
#include "font_families.h"
#include "glyph_painter.h"
#include "wide_text.h"

namespace toolkit {
namespace {

DWRITE_TEXT_ALIGNMENT Across(HAlign align) {
  return align == HAlign::kCenter  ? DWRITE_TEXT_ALIGNMENT_CENTER
         : align == HAlign::kRight ? DWRITE_TEXT_ALIGNMENT_TRAILING
                                   : DWRITE_TEXT_ALIGNMENT_LEADING;
}

DWRITE_PARAGRAPH_ALIGNMENT Down(VAlign align) {
  return align == VAlign::kTop      ? DWRITE_PARAGRAPH_ALIGNMENT_NEAR
         : align == VAlign::kBottom ? DWRITE_PARAGRAPH_ALIGNMENT_FAR
                                    : DWRITE_PARAGRAPH_ALIGNMENT_CENTER;
}

// The style's font at the device's size, aligned in the box and wrapped as the style says.
bool MakeFormat(IDWriteFactory* factory, const TextStyle& style, double scale, IDWriteTextFormat** format) {
  const std::wstring& family = FamilyFor(style.font.face);
  // The size is scaled here because the painter reports an identity transform: size 12 at scale
  // 1.5 is asked for as 18.
  if (FAILED(factory->CreateTextFormat(family.c_str(), nullptr,
                                       style.font.bold ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL,
                                       DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL,
                                       static_cast<FLOAT>(style.font.size * scale), L"", format)))
    return false;
  (*format)->SetTextAlignment(Across(style.align));
  (*format)->SetParagraphAlignment(Down(style.valign));
  (*format)->SetWordWrapping(style.wrap ? DWRITE_WORD_WRAPPING_WRAP : DWRITE_WORD_WRAPPING_NO_WRAP);
  return true;
}

std::wstring TextOf(const std::vector<TextRun>& runs) {
  std::wstring text;
  for (const TextRun& run : runs) text += WideFromUtf8(run.text);
  return text;
}

// Each run's own style over its stretch of the layout's text.
void StyleRuns(IDWriteTextLayout* layout, const std::vector<TextRun>& runs) {
  UINT32 start = 0;
  for (const TextRun& run : runs) {
    // Ranges count UTF-16 units, so the length must come from the same conversion as in TextOf:
    // runs "ab" and "cde" get start 0, length 2 and start 2, length 3.
    const DWRITE_TEXT_RANGE range{start, static_cast<UINT32>(WideFromUtf8(run.text).size())};
    start += range.length;
    if (run.bold) layout->SetFontWeight(DWRITE_FONT_WEIGHT_BOLD, range);
    if (run.italic) layout->SetFontStyle(DWRITE_FONT_STYLE_ITALIC, range);
    if (run.colour || run.underline) {
      RunLook* look = new RunLook(run.colour, run.underline);
      layout->SetDrawingEffect(look, range);
      // The layout holds its own reference by now; this gives up the one RunLook is born with.
      look->Release();
    }
  }
}

}  // namespace

void Canvas::ShowText(const Rect& rect, const std::vector<TextRun>& runs, const TextStyle& style) {
  if (runs.empty() || rect.IsEmpty()) return;
  IDWriteFactory* factory = SharedWriteFactory();
  ComHeld<IDWriteTextFormat> format;
  if (!factory || !MakeFormat(factory, style, state_->scale, format.Out())) return;
  const Rect box = state_->ToDevice(rect);
  const std::wstring text = TextOf(runs);
  ComHeld<IDWriteTextLayout> layout;
  if (FAILED(factory->CreateTextLayout(text.c_str(), static_cast<UINT32>(text.size()), format.Get(),
                                       static_cast<FLOAT>(box.Width()), static_cast<FLOAT>(box.Height()),
                                       layout.Out())))
    return;
  StyleRuns(layout.Get(), runs);
  // Unwrapped or tall text can run past the box, so the box itself is part of the clip.
  GlyphPainter painter(factory, state_->pixels, Intersection(state_->Clip(), box), style.colour & 0xFFFFFF);
  layout->Draw(nullptr, &painter, static_cast<FLOAT>(box.left), static_cast<FLOAT>(box.top));
}

}  // namespace toolkit
