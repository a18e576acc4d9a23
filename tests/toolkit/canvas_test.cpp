// The canvas on the platform's backend: one scene painted at scale 1 and 2, and what must
// hold on every backend: fills and clips exact, images close to the filtered source pixels,
// text inked only inside its rect, in its colours, aligned as asked, Chinese in the skin's face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "canvas.h"
#include "support/fixture_files.h"
#include "support/temp_directory.h"

namespace {

using toolkit::Rect;

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr int kWidth = 240, kHeight = 344;

// Scene rects, in layout units.
constexpr Rect kOpaque{10, 10, 40, 30};
constexpr Rect kTranslucent{50, 10, 80, 30};
constexpr Rect kOuterClip{90, 10, 130, 40}, kInnerClip{110, 20, 150, 50};
constexpr Rect kClippedFill{84, 4, 160, 56}, kAfterClips{164, 10, 174, 20};
constexpr Rect kUpscaled{10, 60, 42, 92}, kUpscaledSource{1, 1, 3, 3};
constexpr Rect kTextLeft{10, 110, 230, 130}, kTextCentre{10, 140, 230, 160}, kTextRight{10, 170, 230, 190};
constexpr Rect kWrapped{10, 200, 130, 290};
constexpr Rect kShortRect{150, 200, 230, 206};
constexpr Rect kCanvasClip{150, 220, 180, 250}, kCutText{150, 220, 230, 250};
constexpr Rect kUnderlined{150, 260, 230, 290};
constexpr Rect kChinese{10, 296, 150, 316}, kChineseReordered{10, 318, 150, 338};

// A 4x4 opaque image whose pixels all differ; the colour of (x, y) comes from both.
toolkit::DecodedImage SmallImage() {
  toolkit::DecodedImage image{4, 4, 16, {}};
  for (std::uint32_t y = 0; y < 4; ++y)
    for (std::uint32_t x = 0; x < 4; ++x) image.pixels.push_back(0xFF000000 | (x * 80) << 16 | (y * 80) << 8 | 0x40);
  return image;
}

// An 8x8 opaque image in strong, uneven colours, to halve.
toolkit::DecodedImage LargeImage() {
  toolkit::DecodedImage image{8, 8, 32, {}};
  for (std::uint32_t i = 0; i < 64; ++i) image.pixels.push_back(0xFF000000 | (i * 37 % 256) << 16 | (i * 91 % 256) << 8 | (i * 13 % 256));
  return image;
}

// Where the halved image goes: as many device pixels as the image has, halved.
Rect HalvedTarget(int scale) { return {60, 60, 60 + 4 / scale, 60 + 4 / scale}; }

toolkit::TextStyle Style(toolkit::HAlign align, bool wrap) {
  toolkit::TextStyle style;
  style.font.size = 16;
  style.align = align;
  style.valign = wrap ? toolkit::VAlign::kTop : toolkit::VAlign::kCenter;
  style.wrap = wrap;
  return style;
}

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
  return true;
}

class CanvasScene : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    scale_ = GetParam();
    pixels_.assign(static_cast<std::size_t>(kWidth * scale_) * kHeight * scale_, 0);
    toolkit::Canvas canvas(toolkit::PixelBuffer{pixels_.data(), kWidth * scale_, kHeight * scale_,
                                                kWidth * scale_ * 4, static_cast<double>(scale_)});
    Paint(canvas);
  }

  void Paint(toolkit::Canvas& canvas) {
    canvas.FillRect({0, 0, kWidth, kHeight}, kWhite);
    canvas.FillRect(kOpaque, 0xFFCC2200);
    canvas.FillRect(kTranslucent, 0x800000FF);
    canvas.PushClip(kOuterClip);
    canvas.PushClip(kInnerClip);
    canvas.FillRect(kClippedFill, 0xFF00AA00);
    canvas.PopClip();
    canvas.PopClip();
    canvas.FillRect(kAfterClips, 0xFF000080);
    canvas.DrawImagePart(small_, kUpscaledSource, kUpscaled);
    canvas.DrawImagePart(large_, {0, 0, 8, 8}, HalvedTarget(scale_));
    const auto word = toolkit::ParseInlineTags("Ovelstra");
    canvas.ShowText(kTextLeft, word, Style(toolkit::HAlign::kLeft, false));
    canvas.ShowText(kTextCentre, word, Style(toolkit::HAlign::kCenter, false));
    canvas.ShowText(kTextRight, word, Style(toolkit::HAlign::kRight, false));
    canvas.ShowText(kWrapped,
                    toolkit::ParseInlineTags("Plain words, {b}bold words{/b} and {c #FF0000}red words here{/c}{n}"
                                             "After the break"),
                    Style(toolkit::HAlign::kLeft, true));
    canvas.ShowText(kShortRect, toolkit::ParseInlineTags("Taller than its rect"), Style(toolkit::HAlign::kLeft, false));
    canvas.PushClip(kCanvasClip);
    canvas.ShowText(kCutText, toolkit::ParseInlineTags("Cut by the clip"), Style(toolkit::HAlign::kLeft, false));
    canvas.PopClip();
    canvas.ShowText(kUnderlined, toolkit::ParseInlineTags("{u}{i}under{/i}line{/u}"), Style(toolkit::HAlign::kLeft, false));
    canvas.ShowText(kChinese, toolkit::ParseInlineTags("加载资源文件失败"), Style(toolkit::HAlign::kLeft, false));
    canvas.ShowText(kChineseReordered, toolkit::ParseInlineTags("失败文件资源加载"), Style(toolkit::HAlign::kLeft, false));
  }

  std::uint32_t At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * kWidth * scale_ + x]; }
  Rect Device(const Rect& rect) const {
    return {rect.left * scale_, rect.top * scale_, rect.right * scale_, rect.bottom * scale_};
  }

  // Device pixels in `rect` (layout units) that are not `colour`, optionally skipping `hole`.
  int CountNot(const Rect& rect, std::uint32_t colour, const Rect& hole = {}) const {
    const Rect area = Device(rect), skipped = Device(hole);
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) count += !skipped.Contains(x, y) && At(x, y) != colour;
    return count;
  }

  // The device box of everything not white inside `rect`; empty when nothing is inked.
  Rect InkBox(const Rect& rect) const {
    const Rect area = Device(rect);
    Rect box{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (At(x, y) != kWhite) box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                                       std::max(box.bottom, y + 1)};
    return box;
  }

  // No ink in the band of `margin` units around `rect`.
  void ExpectNoInkAround(const Rect& rect, int margin) const {
    const Rect band{rect.left - margin, rect.top - margin, rect.right + margin, rect.bottom + margin};
    EXPECT_EQ(CountNot(band, kWhite, rect), 0);
  }

  int scale_ = 1;
  std::vector<std::uint32_t> pixels_;
  toolkit::DecodedImage small_ = SmallImage(), large_ = LargeImage();
};

TEST_P(CanvasScene, FillsCoverExactlyTheirRectsOpaqueOrBlended) {
  EXPECT_EQ(CountNot(kOpaque, 0xFFCC2200), 0);
  const Rect area = Device(kTranslucent);
  int offColour = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) offColour += !Near(At(x, y), 0xFF7F7FFF, 1);
  EXPECT_EQ(offColour, 0);
  EXPECT_EQ(CountNot({kOpaque.left - 2, kOpaque.top - 2, kTranslucent.right + 2, kTranslucent.bottom + 2}, kWhite,
                     {kOpaque.left, kOpaque.top, kTranslucent.right, kTranslucent.bottom}),
            0);
  EXPECT_EQ(CountNot({kOpaque.right, kOpaque.top, kTranslucent.left, kOpaque.bottom}, kWhite), 0);
}

TEST_P(CanvasScene, NestedClipsLetAFillOnlyIntoTheirOverlapAndPopBack) {
  const Rect overlap{kInnerClip.left, kInnerClip.top, kOuterClip.right, kOuterClip.bottom};
  EXPECT_EQ(CountNot(overlap, 0xFF00AA00), 0);
  EXPECT_EQ(CountNot(kClippedFill, kWhite, overlap), 0);
  EXPECT_EQ(CountNot(kAfterClips, 0xFF000080), 0);
}

TEST_P(CanvasScene, AnImagePartScaledUpStretchesItsOwnPixels) {
  const Rect target = Device(kUpscaled);
  const int block = target.Width() / kUpscaledSource.Width();
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 2; ++column) {
      const std::uint32_t expected = small_.pixels[(kUpscaledSource.top + row) * 4 + kUpscaledSource.left + column];
      const int x = target.left + column * block, y = target.top + row * block;
      // The block's middle, and its outer corner, where only the part's own edge pixel counts.
      EXPECT_TRUE(Near(At(x + block / 2, y + block / 2), expected, 6)) << row << "," << column;
      const int cornerX = column == 0 ? target.left : target.right - 1;
      const int cornerY = row == 0 ? target.top : target.bottom - 1;
      EXPECT_TRUE(Near(At(cornerX, cornerY), expected, 6)) << row << "," << column;
    }
  ExpectNoInkAround(kUpscaled, 2);
}

TEST_P(CanvasScene, AnImageHalvedAveragesEachTwoByTwoBlock) {
  const Rect target = Device(HalvedTarget(scale_));
  ASSERT_EQ(target.Width(), 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      std::uint32_t expected = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        int sum = 0;
        for (int i = 0; i < 4; ++i) sum += Channel(large_.pixels[(2 * y + i / 2) * 8 + 2 * x + i % 2], shift);
        expected |= static_cast<std::uint32_t>((sum + 2) / 4) << shift;
      }
      EXPECT_TRUE(Near(At(target.left + x, target.top + y), expected, 2)) << x << "," << y;
    }
}

TEST_P(CanvasScene, TextSitsWhereItIsAlignedAndInksNothingOutsideItsRect) {
  const int slack = 6 * scale_;
  const Rect left = InkBox(kTextLeft), centre = InkBox(kTextCentre), right = InkBox(kTextRight);
  ASSERT_FALSE(left.IsEmpty());
  ASSERT_FALSE(centre.IsEmpty());
  ASSERT_FALSE(right.IsEmpty());
  EXPECT_LE(left.left - Device(kTextLeft).left, slack);
  EXPECT_LE(Device(kTextRight).right - right.right, slack);
  EXPECT_LE(std::abs((centre.left + centre.right) - (Device(kTextCentre).left + Device(kTextCentre).right)),
            2 * slack);
  EXPECT_NEAR(left.Width(), right.Width(), 2);  // the same word, placed at another fraction of a pixel
  for (const Rect& rect : {kTextLeft, kTextCentre, kTextRight}) ExpectNoInkAround(rect, 4);
}

TEST_P(CanvasScene, WrappedStyledTextBreaksIntoLinesAndShowsItsColouredRunInItsColour) {
  const Rect ink = InkBox(kWrapped);
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_GE(ink.Height(), 3 * 16 * scale_);  // wrapped once at least, then the line break
  ExpectNoInkAround(kWrapped, 6);
  const Rect area = Device(kWrapped);
  int red = 0, tinted = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const std::uint32_t pixel = At(x, y);
      const int r = Channel(pixel, 16), g = Channel(pixel, 8), b = Channel(pixel, 0);
      red += r >= 240 && g <= 96 && std::abs(g - b) <= 8;
      tinted += r < g - 8 || b < g - 8 || std::abs(g - b) > 8;
    }
  EXPECT_GT(red, 0);
  EXPECT_EQ(tinted, 0);  // black ink stays grey and the red run's ink only lightens
}

TEST_P(CanvasScene, TextIsCutByItsRectAndByTheCanvasClip) {
  EXPECT_FALSE(InkBox(kShortRect).IsEmpty());
  ExpectNoInkAround(kShortRect, 6);
  EXPECT_FALSE(InkBox(kCanvasClip).IsEmpty());
  EXPECT_EQ(CountNot({kCanvasClip.left - 4, kCutText.top - 4, kCutText.right + 4, kCutText.bottom + 4}, kWhite,
                     kCanvasClip),
            0);
}

// Letters have no stroke as long as the word: only the underline inks most of a row.
TEST_P(CanvasScene, AnUnderlinedRunHasALineUnderIt) {
  const Rect ink = InkBox(kUnderlined);
  ASSERT_FALSE(ink.IsEmpty());
  int longest = 0;
  for (int y = ink.top; y < ink.bottom; ++y) {
    int run = 0;
    for (int x = ink.left; x < ink.right; ++x) {
      run = At(x, y) != kWhite ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  EXPECT_GE(longest * 10, ink.Width() * 9);
  ExpectNoInkAround(kUnderlined, 6);
}

// Eight different characters ink eight different shapes, so the same characters in another order
// ink other pixels; a face without them would draw the same box for each, alike in any order.
TEST_P(CanvasScene, ChineseTextInTheSkinsFaceShowsItsGlyphsNotBoxes) {
  const Rect ink = InkBox(kChinese);
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_GE(ink.Width(), 8 * 12 * scale_);  // eight characters of about one em each
  ExpectNoInkAround(kChinese, 1);
  const int below = (kChineseReordered.top - kChinese.top) * scale_;
  int inked = 0, moved = 0;
  for (int y = ink.top; y < ink.bottom; ++y)
    for (int x = ink.left; x < ink.right; ++x) {
      inked += At(x, y) != kWhite;
      moved += At(x, y) != At(x, y + below);
    }
  EXPECT_GT(moved * 2, inked);
}

// The scene is opaque, so its colours go through the straight-colour file unchanged.
TEST_P(CanvasScene, AWrittenPngDecodesToTheSamePixels) {
  testing_support::TempDirectory folder("ovelstra-canvas");
  const std::string path = folder.path() + "/scene.png";
  ASSERT_TRUE(toolkit::WritePng(
      {pixels_.data(), kWidth * scale_, kHeight * scale_, kWidth * scale_ * 4, static_cast<double>(scale_)}, path));
  const auto decoded = toolkit::DecodeImage(fixtures::ReadHostFile(path));
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->width, kWidth * scale_);
  ASSERT_EQ(decoded->height, kHeight * scale_);
  int differing = 0;
  for (int y = 0; y < decoded->height; ++y)
    for (int x = 0; x < decoded->width; ++x)
      differing += decoded->pixels[static_cast<std::size_t>(y) * (decoded->stride / 4) + x] != At(x, y);
  EXPECT_EQ(differing, 0);
  EXPECT_FALSE(toolkit::WritePng({pixels_.data(), 1, 1, 4, 1}, folder.path() + "/missing/scene.png"));
}

INSTANTIATE_TEST_SUITE_P(Scales, CanvasScene, testing::Values(1, 2));

// A canvas at a fractional scale (1.5, as at 144 dpi), `wide` x `high` layout units, white.
class FractionalCanvas {
 public:
  FractionalCanvas(int wide, int high, double scale)
      : width_(static_cast<int>(wide * scale)), height_(static_cast<int>(high * scale)),
        pixels_(static_cast<std::size_t>(width_) * height_, 0),
        canvas_(toolkit::PixelBuffer{pixels_.data(), width_, height_, width_ * 4, scale}) {
    canvas_.FillRect({0, 0, wide, high}, kWhite);
  }
  toolkit::Canvas& Draw() { return canvas_; }
  std::uint32_t At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  // The device box of everything not white.
  Rect InkBox() const {
    Rect box{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (At(x, y) != kWhite)
          box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
    return box;
  }

 private:
  int width_, height_;
  std::vector<std::uint32_t> pixels_;
  toolkit::Canvas canvas_;
};

// Half a layout unit is a device pixel and a half: each edge goes to the nearest pixel edge
// on its own, so neighbours neither leave a gap nor blend twice, and a clip cuts where a fill
// of its rect would end.
TEST(CanvasAtAFractionalScale, RectanglesThatTouchShareTheirEdgePixel) {
  FractionalCanvas canvas(40, 20, 1.5);
  for (int left = 1; left < 21; ++left) canvas.Draw().FillRect({left, 1, left + 1, 3}, 0x80000000);
  canvas.Draw().PushClip({5, 5, 13, 9});
  canvas.Draw().FillRect({1, 4, 30, 12}, 0xFF0000FF);
  canvas.Draw().PopClip();
  // Layout 1..21 is device 2..32 (1.5 rounds to 2, 31.5 to 32); the clip 5..13 x 5..9 is 8..20 x 8..14.
  const struct {
    Rect device;
    std::uint32_t colour;
  } expected[] = {{{2, 2, 32, 5}, 0xFF7F7F7F}, {{8, 8, 20, 14}, 0xFF0000FF}};
  for (const auto& area : expected) {
    int off = 0;
    for (int y = area.device.top; y < area.device.bottom; ++y)
      for (int x = area.device.left; x < area.device.right; ++x) off += !Near(canvas.At(x, y), area.colour, 1);
    EXPECT_EQ(off, 0) << area.device.left << "," << area.device.top;
  }
  EXPECT_EQ(canvas.At(1, 3), kWhite);
  EXPECT_EQ(canvas.At(32, 3), kWhite);
  EXPECT_EQ(canvas.At(7, 10), kWhite);
  EXPECT_EQ(canvas.At(20, 10), kWhite);
  EXPECT_EQ(canvas.At(10, 7), kWhite);
  EXPECT_EQ(canvas.At(10, 14), kWhite);
}

// Text is laid out at the device size: one and a half times as large as at scale 1.
TEST(CanvasAtAFractionalScale, TextIsDrawnAtTheScaledSize) {
  const Rect box{4, 4, 196, 36};
  FractionalCanvas one(200, 40, 1), fractional(200, 40, 1.5);
  for (FractionalCanvas* canvas : {&one, &fractional})
    canvas->Draw().ShowText(box, toolkit::ParseInlineTags("Ovelstra Setup"), Style(toolkit::HAlign::kLeft, false));
  const Rect small = one.InkBox(), large = fractional.InkBox();
  ASSERT_FALSE(small.IsEmpty());
  ASSERT_FALSE(large.IsEmpty());
  EXPECT_NEAR(static_cast<double>(large.Width()) / small.Width(), 1.5, 0.08);
  EXPECT_NEAR(static_cast<double>(large.Height()) / small.Height(), 1.5, 0.2);
  EXPECT_GE(large.left, 6);
  EXPECT_LE(large.right, 294);
}

}  // namespace
