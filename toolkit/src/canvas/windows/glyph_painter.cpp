#include "glyph_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "com_objects.h"

namespace toolkit {
namespace {

// A glyph run's coverage, one byte a pixel over `bounds`.
struct Coverage {
  RECT bounds{};
  std::vector<std::uint8_t> alpha;
};

// The texture DirectWrite makes for the run: ClearType's three values a pixel averaged into
// one grey, or the aliased one as it is (what small sizes may get).
Coverage CoverageOf(IDWriteGlyphRunAnalysis* analysis) {
  Coverage coverage;
  DWRITE_TEXTURE_TYPE type = DWRITE_TEXTURE_CLEARTYPE_3x1;
  if (FAILED(analysis->GetAlphaTextureBounds(type, &coverage.bounds)) || IsRectEmpty(&coverage.bounds)) {
    type = DWRITE_TEXTURE_ALIASED_1x1;
    if (FAILED(analysis->GetAlphaTextureBounds(type, &coverage.bounds)) || IsRectEmpty(&coverage.bounds)) return {};
  }
  const int perPixel = type == DWRITE_TEXTURE_CLEARTYPE_3x1 ? 3 : 1;
  const std::size_t pixels = static_cast<std::size_t>(coverage.bounds.right - coverage.bounds.left) *
                             (coverage.bounds.bottom - coverage.bounds.top);
  std::vector<std::uint8_t> texture(pixels * perPixel);
  if (FAILED(analysis->CreateAlphaTexture(type, &coverage.bounds, texture.data(), static_cast<UINT32>(texture.size()))))
    return {};
  coverage.alpha.resize(pixels);
  for (std::size_t i = 0; i < pixels; ++i) {
    int sum = 0;
    for (int j = 0; j < perPixel; ++j) sum += texture[i * perPixel + j];
    coverage.alpha[i] = static_cast<std::uint8_t>((sum + perPixel / 2) / perPixel);
  }
  return coverage;
}

}  // namespace

HRESULT RunLook::QueryInterface(REFIID id, void** object) {
  if (id != __uuidof(IUnknown)) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = this;
  AddRef();
  return S_OK;
}

ULONG RunLook::AddRef() { return ++references_; }

ULONG RunLook::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT GlyphPainter::QueryInterface(REFIID id, void** object) {
  if (id != __uuidof(IUnknown) && id != __uuidof(IDWritePixelSnapping) && id != __uuidof(IDWriteTextRenderer)) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = this;
  return S_OK;
}

HRESULT GlyphPainter::IsPixelSnappingDisabled(void*, WINBOOL* disabled) {
  *disabled = FALSE;
  return S_OK;
}

// The layout is made in device pixels already.
HRESULT GlyphPainter::GetCurrentTransform(void*, DWRITE_MATRIX* transform) {
  *transform = DWRITE_MATRIX{1, 0, 0, 1, 0, 0};
  return S_OK;
}

HRESULT GlyphPainter::GetPixelsPerDip(void*, FLOAT* pixelsPerDip) {
  *pixelsPerDip = 1;
  return S_OK;
}

HRESULT GlyphPainter::DrawGlyphRun(void*, FLOAT baselineX, FLOAT baselineY, DWRITE_MEASURING_MODE mode,
                                   const DWRITE_GLYPH_RUN* run, const DWRITE_GLYPH_RUN_DESCRIPTION*,
                                   IUnknown* effect) {
  ComHeld<IDWriteGlyphRunAnalysis> analysis;
  const HRESULT made = factory_->CreateGlyphRunAnalysis(run, 1, nullptr, DWRITE_RENDERING_MODE_NATURAL, mode,
                                                        baselineX, baselineY, analysis.Out());
  if (FAILED(made)) return made;
  const Coverage coverage = CoverageOf(analysis.Get());
  const std::uint32_t rgb = ColourOf(effect);
  const int width = coverage.bounds.right - coverage.bounds.left;
  for (int y = coverage.bounds.top; y < coverage.bounds.bottom && !coverage.alpha.empty(); ++y)
    for (int x = coverage.bounds.left; x < coverage.bounds.right; ++x)
      Blend(x, y, coverage.alpha[(y - coverage.bounds.top) * width + (x - coverage.bounds.left)], rgb);
  if (effect && static_cast<RunLook*>(effect)->Underline()) UnderlineRun(baselineX, baselineY, run, rgb);
  return S_OK;
}

// A line at least one pixel thick under the run, where its font puts underlines, as a fill.
// Drawn with the run rather than from DrawUnderline: Wine 8 calls that for the last run only.
void GlyphPainter::UnderlineRun(FLOAT baselineX, FLOAT baselineY, const DWRITE_GLYPH_RUN* run,
                                std::uint32_t rgb) const {
  DWRITE_FONT_METRICS metrics{};
  run->fontFace->GetMetrics(&metrics);
  const double perUnit = run->fontEmSize / metrics.designUnitsPerEm;
  double width = 0;
  for (UINT32 i = 0; i < run->glyphCount && run->glyphAdvances; ++i) width += run->glyphAdvances[i];
  const int top = static_cast<int>(std::lround(baselineY - metrics.underlinePosition * perUnit));
  const int bottom = top + std::max(1, static_cast<int>(std::lround(metrics.underlineThickness * perUnit)));
  const int left = static_cast<int>(std::lround(baselineX));
  const int right = static_cast<int>(std::lround(baselineX + width));
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) Blend(x, y, 255, rgb);
}

// Underlines come with their glyph runs (UnderlineRun); the layout sets none.
HRESULT GlyphPainter::DrawUnderline(void*, FLOAT, FLOAT, const DWRITE_UNDERLINE*, IUnknown*) { return S_OK; }

HRESULT GlyphPainter::DrawStrikethrough(void*, FLOAT, FLOAT, const DWRITE_STRIKETHROUGH*, IUnknown*) {
  return S_OK;
}

HRESULT GlyphPainter::DrawInlineObject(void*, FLOAT, FLOAT, IDWriteInlineObject*, WINBOOL, WINBOOL, IUnknown*) {
  return S_OK;
}

// Effects are only ever set by ShowText, as RunLook.
std::uint32_t GlyphPainter::ColourOf(IUnknown* effect) const {
  const auto* look = static_cast<RunLook*>(effect);
  return look && look->Rgb() ? *look->Rgb() & 0xFFFFFF : rgb_;
}

void GlyphPainter::Blend(int x, int y, int coverage, std::uint32_t rgb) const {
  if (coverage == 0 || !clip_.Contains(x, y)) return;
  std::uint32_t& pixel = PixelAt(pixels_, x, y);
  pixel = Over(Premultiplied(rgb, coverage), pixel);
}

}  // namespace toolkit
