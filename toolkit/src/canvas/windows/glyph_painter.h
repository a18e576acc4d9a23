// DirectWrite's text renderer for the software canvas: each glyph run becomes a grayscale
// coverage mask, blended in its run's colour into the pixels, cut to a clip.
#pragma once

#include <dwrite.h>

#include <cstdint>
#include <optional>

#include "canvas_state.h"

namespace toolkit {

// A run's own colour and underline, handed to the layout as the run's drawing effect.
class RunLook : public IUnknown {
 public:
  RunLook(std::optional<std::uint32_t> rgb, bool underline) : rgb_(rgb), underline_(underline) {}
  virtual ~RunLook() = default;
  const std::optional<std::uint32_t>& Rgb() const { return rgb_; }
  bool Underline() const { return underline_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

 private:
  std::optional<std::uint32_t> rgb_;
  bool underline_;
  ULONG references_ = 1;
};

class GlyphPainter : public IDWriteTextRenderer {
 public:
  // Paints into `pixels` inside `clip` (device pixels); runs without a colour of their own
  // get `rgb`.
  GlyphPainter(IDWriteFactory* factory, const PixelBuffer& pixels, const Rect& clip, std::uint32_t rgb)
      : factory_(factory), pixels_(pixels), clip_(clip), rgb_(rgb) {}
  virtual ~GlyphPainter() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  // Lives on the caller's stack for one Draw: the counts are not kept.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE IsPixelSnappingDisabled(void*, WINBOOL* disabled) override;
  HRESULT STDMETHODCALLTYPE GetCurrentTransform(void*, DWRITE_MATRIX* transform) override;
  HRESULT STDMETHODCALLTYPE GetPixelsPerDip(void*, FLOAT* pixelsPerDip) override;
  HRESULT STDMETHODCALLTYPE DrawGlyphRun(void*, FLOAT baselineX, FLOAT baselineY, DWRITE_MEASURING_MODE mode,
                                         const DWRITE_GLYPH_RUN* run, const DWRITE_GLYPH_RUN_DESCRIPTION*,
                                         IUnknown* effect) override;
  HRESULT STDMETHODCALLTYPE DrawUnderline(void*, FLOAT, FLOAT, const DWRITE_UNDERLINE*, IUnknown*) override;
  HRESULT STDMETHODCALLTYPE DrawStrikethrough(void*, FLOAT, FLOAT, const DWRITE_STRIKETHROUGH*,
                                              IUnknown*) override;
  HRESULT STDMETHODCALLTYPE DrawInlineObject(void*, FLOAT, FLOAT, IDWriteInlineObject*, WINBOOL, WINBOOL,
                                             IUnknown*) override;

 private:
  std::uint32_t ColourOf(IUnknown* effect) const;
  void UnderlineRun(FLOAT baselineX, FLOAT baselineY, const DWRITE_GLYPH_RUN* run, std::uint32_t rgb) const;
  void Blend(int x, int y, int coverage, std::uint32_t rgb) const;

  IDWriteFactory* factory_;
  const PixelBuffer& pixels_;
  Rect clip_;
  std::uint32_t rgb_;
};

}  // namespace toolkit
