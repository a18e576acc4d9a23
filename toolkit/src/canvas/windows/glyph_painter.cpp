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

HRESULT RunColour::QueryInterface(REFIID id, void** object) {
  if (id != __uuidof(IUnknown)) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = this;
  AddRef();
  return S_OK;
}

ULONG RunColour::AddRef() { return ++references_; }

ULONG RunColour::Release() {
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
  return S_OK;
}

// A line at least one pixel thick under the run, as a fill.
HRESULT GlyphPainter::DrawUnderline(void*, FLOAT baselineX, FLOAT baselineY, const DWRITE_UNDERLINE* underline,
                                    IUnknown* effect) {
  const int top = static_cast<int>(std::lround(baselineY + underline->offset));
  const int bottom = top + std::max(1, static_cast<int>(std::lround(underline->thickness)));
  const int left = static_cast<int>(std::lround(baselineX));
  const int right = static_cast<int>(std::lround(baselineX + underline->width));
  const std::uint32_t rgb = ColourOf(effect);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) Blend(x, y, 255, rgb);
  return S_OK;
}

HRESULT GlyphPainter::DrawStrikethrough(void*, FLOAT, FLOAT, const DWRITE_STRIKETHROUGH*, IUnknown*) {
  return S_OK;
}

HRESULT GlyphPainter::DrawInlineObject(void*, FLOAT, FLOAT, IDWriteInlineObject*, WINBOOL, WINBOOL, IUnknown*) {
  return S_OK;
}

// Effects are only ever set by ShowText, as RunColour.
std::uint32_t GlyphPainter::ColourOf(IUnknown* effect) const {
  return effect ? static_cast<RunColour*>(effect)->Rgb() : rgb_;
}

void GlyphPainter::Blend(int x, int y, int coverage, std::uint32_t rgb) const {
  if (coverage == 0 || !clip_.Contains(x, y)) return;
  std::uint32_t& pixel = PixelAt(pixels_, x, y);
  pixel = Over(Premultiplied(rgb, coverage), pixel);
}

}  // namespace toolkit
