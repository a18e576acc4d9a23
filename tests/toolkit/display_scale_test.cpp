// Painting for a display of scale 2: every window of the real skin painted with
// two device pixels to each layout unit is the 1x picture in layout, only finer;
// and images come from their @2x companions, else scaled smoothly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "skin_fixture.h"
#include "toolkit/container.h"
#include "toolkit/layout_builder.h"
#include "toolkit/skin_package.h"

namespace {

using toolkit::Control;
using toolkit::Rect;
using toolkit::WindowContent;
using toolkit_testing::HalvesPng;
using toolkit_testing::Picture;
using toolkit_testing::SolidPng;

int Channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

int Luminance(std::uint32_t rgb) { return (Channel(rgb, 16) * 3 + Channel(rgb, 8) * 6 + Channel(rgb, 0)) / 10; }

// Mean difference per channel between the 1x picture in `rect` and the 2x picture
// averaged over each 2 x 2 block that stands for one 1x pixel, the blocks taken
// `off` layout units away.
double MeanDifference(const Picture& one, const Picture& two, const Rect& rect, toolkit::Size off = {}) {
  auto at = [&](int x, int y) {
    return two.Rgb(std::clamp(x + 2 * off.cx, 0, two.Width() - 1), std::clamp(y + 2 * off.cy, 0, two.Height() - 1));
  };
  double total = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      for (int shift : {16, 8, 0}) {
        int sum = Channel(at(2 * x, 2 * y), shift) + Channel(at(2 * x + 1, 2 * y), shift) +
                  Channel(at(2 * x, 2 * y + 1), shift) + Channel(at(2 * x + 1, 2 * y + 1), shift);
        total += std::abs(sum / 4.0 - Channel(one.Rgb(x, y), shift));
      }
    }
  }
  return total / (3.0 * rect.Width() * rect.Height());
}

// Pixels whose luminance steps by at least `step` to the right or below: the
// edges of glyphs and shapes. `scale` maps the layout rectangle to pixels.
int EdgePixels(const Picture& picture, const Rect& rect, int scale, int step = 96) {
  int edges = 0;
  for (int y = rect.top * scale; y < rect.bottom * scale - 1; ++y) {
    for (int x = rect.left * scale; x < rect.right * scale - 1; ++x) {
      int here = Luminance(picture.Rgb(x, y));
      if (std::abs(here - Luminance(picture.Rgb(x + 1, y))) >= step ||
          std::abs(here - Luminance(picture.Rgb(x, y + 1))) >= step) {
        ++edges;
      }
    }
  }
  return edges;
}

// 2 x 2 blocks of the 2x picture (one 1x pixel each) whose luminance spans at
// least half the range: an edge inside what was one pixel. A blown-up copy of a
// 1x picture has none: nearest-neighbour blocks are flat, and bilinear ones
// span at most half of the step between two neighbouring 1x pixels.
int SharpBlocks(const Picture& two, const Rect& rect) {
  int blocks = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      int values[] = {Luminance(two.Rgb(2 * x, 2 * y)), Luminance(two.Rgb(2 * x + 1, 2 * y)),
                      Luminance(two.Rgb(2 * x, 2 * y + 1)), Luminance(two.Rgb(2 * x + 1, 2 * y + 1))};
      auto [low, high] = std::minmax_element(std::begin(values), std::end(values));
      if (*high - *low >= 128) ++blocks;
    }
  }
  return blocks;
}

void ForEachShownControl(Control* control, const std::function<void(Control&)>& visit) {
  if (!control || !control->IsShownInWindow()) return;
  visit(*control);
  if (auto* container = dynamic_cast<toolkit::Container*>(control)) {
    for (std::size_t i = 0; i < container->Count(); ++i) ForEachShownControl(container->ChildAt(i), visit);
  }
}

// The part of the control's rectangle inside the window; empty when none.
Rect InWindow(const Control& control, const WindowContent& content) {
  Rect rect = control.GetPos();
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  rect.right = std::min(rect.right, content.GetSize().cx);
  rect.bottom = std::min(rect.bottom, content.GetSize().cy);
  return rect.IsEmpty() ? Rect{} : rect;
}

struct Page {
  const char* what;
  const char* layout;
  int height;  // 0: the layout's own
  int tab;     // page of the wizard's tab layout
};

class DisplayScale : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit::SharedFonts().Clear();
    toolkit_testing::UseRealSkin();
  }

  static void Build(WindowContent& content, const Page& page) {
    ASSERT_TRUE(toolkit_testing::BuildSized(page.layout, content, page.height));
    if (auto* tabs = dynamic_cast<toolkit::TabLayout*>(content.FindControl("wizard_setup_tab"))) {
      ASSERT_TRUE(tabs->SelectItem(page.tab));
    }
    if (Control* more = content.FindControl("more_config_info"); more && page.height == 475) more->SetVisible(true);
    if (Control* edit = content.FindControl("edit_dir")) edit->SetText("C:\\Program Files (x86)");
    content.Relayout();
  }
};

const Page kPages[] = {
    {"configuration", "install.xml", 415, 0},       {"configuration with the path area", "install.xml", 475, 0},
    {"progress", "install.xml", 415, 1},            {"finish", "install.xml", 339, 2},
    {"exit confirmation", "msgBox.xml", 0, 0},      {"path warning", "pathmsgbox.xml", 0, 0},
    {"licence agreement", "eula.xml", 0, 0},        {"privacy policy", "privacypolicy.xml", 0, 0},
};

TEST_F(DisplayScale, EveryPageAtTwoIsTheSameLayoutWithSharperText) {
  for (const Page& page : kPages) {
    SCOPED_TRACE(page.what);
    WindowContent content;
    Build(content, page);
    Picture one(content, 1);
    Picture two(content, 2);
    ASSERT_EQ(two.Width(), 2 * one.Width());
    ASSERT_EQ(two.Height(), 2 * one.Height());
    int edgesAtOne = 0, edgesAtTwo = 0, sharpBlocks = 0;
    ForEachShownControl(content.Root(), [&](Control& control) {
      const Rect rect = InWindow(control, content);
      if (rect.IsEmpty()) return;
      // Every control's rectangle, doubled, shows what it showed at 1x: it lines
      // up there, not one unit off. The slack is for artwork drawn anew at 2x,
      // whose hinted 1x glyphs sit a little differently: the word mark over the
      // finish page's smoothly scaled background is about 1.5 levels closer one unit up.
      const double inPlace = MeanDifference(one, two, rect);
      EXPECT_LT(inPlace, 20.0) << control.ClassName() << " " << control.GetName();
      for (toolkit::Size off : {toolkit::Size{1, 0}, toolkit::Size{-1, 0}, toolkit::Size{0, 1}, toolkit::Size{0, -1}}) {
        EXPECT_LE(inPlace, MeanDifference(one, two, rect, off) + 2.0)
            << control.ClassName() << " " << control.GetName() << " one unit off by " << off.cx << "," << off.cy;
      }
      if (control.GetText().empty() || dynamic_cast<toolkit::Container*>(&control)) return;
      edgesAtOne += EdgePixels(one, rect, 1);
      edgesAtTwo += EdgePixels(two, rect, 2);
      sharpBlocks += SharpBlocks(two, rect);
    });
    // Text drawn for the finer pixels: its edges keep their contrast along their
    // doubled lengths (a smooth blow-up spreads them below the step), and some
    // fall inside what was one pixel at 1x (a blocky blow-up has none there).
    EXPECT_GT(edgesAtTwo, edgesAtOne * 3 / 2);
    EXPECT_GT(sharpBlocks, edgesAtOne / 50);
  }
}

// Decoded images are cached for the whole process: these names are used by no other test.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;

TEST(DisplayScaleImages, CompanionsAreDrawnAtTwoWithTheirDescriptionsInLayoutUnits) {
  toolkit_testing::UseFixturePackage({
      {"w.xml", R"(<Window size="60,20"><HorizontalLayout>
         <Control name="whole" width="20" bkimage="scaled_whole.png" />
         <Control name="part" width="20" bkimage="file='scaled_part.png' source='2,0,4,2'" />
         <Control name="alone" width="20" bkimage="scaled_alone.png" />
       </HorizontalLayout></Window>)"},
      {"scaled_whole.png", SolidPng(10, 10, kRed)},
      {"scaled_whole@2x.png", SolidPng(20, 20, kBlue)},
      {"scaled_part.png", HalvesPng(4, 2, kRed, kGreen)},
      {"scaled_part@2x.png", HalvesPng(8, 4, kBlue, kYellow)},
      {"scaled_alone.png", SolidPng(10, 10, kGreen)},
  });
  WindowContent content;
  ASSERT_TRUE(toolkit::BuildLayout("w.xml", content).ok);
  content.SetSize(content.Attributes().size);
  Picture one(content, 1);
  Picture two(content, 2);
  struct Expect {
    int x;
    std::uint32_t atOne, atTwo;
    const char* what;
  } expects[] = {
      {10, kRed, kBlue, "the whole companion"},
      {30, kGreen, kYellow, "the source's units are the 1x image's: the companion's right half"},
      {50, kGreen, kGreen, "no companion: the 1x image, scaled"},
  };
  for (const Expect& expect : expects) {
    EXPECT_EQ(one.Rgb(expect.x, 10), expect.atOne) << expect.what;
    EXPECT_EQ(two.Rgb(2 * expect.x, 20), expect.atTwo) << expect.what;
  }
}

TEST(DisplayScaleImages, WithoutACompanionAnImageIsScaledSmoothly) {
  toolkit_testing::UseFixturePackage({
      {"w.xml", R"(<Window size="4,1"><Control bkimage="scaled_smooth.png" /></Window>)"},
      {"scaled_smooth.png", HalvesPng(4, 1, 0x000000, 0xFFFFFF)},
  });
  WindowContent content;
  ASSERT_TRUE(toolkit::BuildLayout("w.xml", content).ok);
  content.SetSize(content.Attributes().size);
  Picture one(content, 1);
  EXPECT_EQ(one.Rgb(1, 0), 0x000000u);
  EXPECT_EQ(one.Rgb(2, 0), 0xFFFFFFu);
  // Between the black and the white pixel, the 2x picture passes through grey.
  Picture two(content, 2);
  int greys = 0;
  for (int x = 0; x < two.Width(); ++x) greys += two.Rgb(x, 1) != 0x000000u && two.Rgb(x, 1) != 0xFFFFFFu;
  EXPECT_GT(greys, 0);
}

}  // namespace
