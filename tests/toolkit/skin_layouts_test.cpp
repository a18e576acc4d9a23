// The real skin package built by the toolkit: every layout, where its controls sit,
// fonts, missing images and pixels. (The controls the installer uses are checked
// against its own table of names in tests/skin.)
#include <gtest/gtest.h>

#include "skin_fixture.h"
#include "toolkit/container.h"
#include "toolkit/layout_builder.h"
#include "toolkit/progress.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/text_controls.h"

namespace {

using toolkit::Rect;
using toolkit::WindowContent;

// Building a layout can change fonts that all windows share, so every test starts with those fonts
// cleared and the real package in use. Tests then build with `Build`, switch wizard pages with
// `SelectPage` if needed, and compare positions or painted pixels.
class SkinLayouts : public ::testing::Test {
 protected:
  void SetUp() override {
    toolkit::SharedFonts().Clear();
    toolkit_testing::UseRealSkin();
  }

  // Builds a layout as its window does and lays it out at `width` x `height`
  // (the layout's own size when 0).
  static void Build(WindowContent& content, const char* layout, int width = 0, int height = 0) {
    toolkit::BuildResult built = toolkit::BuildLayout(layout, content);
    // A failed ASSERT leaves only this helper; the calling test carries on with the content as it
    // stands.
    ASSERT_TRUE(built.ok) << built.error;
    // The width alone decides: a height passed with width 0 is ignored and the layout's own size
    // is used.
    content.SetSize(width > 0 ? toolkit::Size{width, height} : content.Attributes().size);
  }

  // A control that is not found gives a rectangle of -1s, so the comparison in the test fails with
  // a readable value instead of dereferencing null.
  static Rect PosOf(const WindowContent& content, const char* name) {
    toolkit::Control* control = content.FindControl(name);
    return control ? control->GetPos() : Rect{-1, -1, -1, -1};
  }

  // Works only on a layout with a tab control named "wizard_setup_tab", which of the layouts here
  // is asked only of install.xml.
  static void SelectPage(WindowContent& content, int page) {
    auto* tab = dynamic_cast<toolkit::TabLayout*>(content.FindControl("wizard_setup_tab"));
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->SelectItem(page));
  }
};

TEST_F(SkinLayouts, WindowsTakeTheSizesTheirLayoutsDeclare) {
  struct Declared {
    const char* layout;
    toolkit::Size size;
  };
  const Declared windows[] = {{"install.xml", {656, 415}}, {"msgBox.xml", {330, 180}},
                              {"pathmsgbox.xml", {430, 200}}, {"eula.xml", {770, 555}},
                              {"privacypolicy.xml", {750, 555}}};
  for (const Declared& window : windows) {
    WindowContent content;
    Build(content, window.layout);
    EXPECT_EQ(content.Attributes().size, window.size) << window.layout;
    // The root fills the client area whatever its own width and height say.
    EXPECT_EQ(content.Root()->GetPos(), (Rect{0, 0, window.size.cx, window.size.cy})) << window.layout;
  }
}

TEST_F(SkinLayouts, KeyControlsSitWhereTheLayoutsPutThem) {
  struct Place {
    int height;
    int page;
    const char* name;
    Rect pos;
  };
  // Positions do not follow the window height: "more_config_info" starts at 425 in both the 415
  // and 475 high windows, so in the lower one it lies wholly below the bottom edge. Some controls
  // also reach past the 656 wide window, such as "btn_show_more", which ends at 660.
  const Place places[] = {
      {415, 0, "btn_install", {198, 308, 458, 350}},     {415, 0, "btn_EULA", {235, 385, 355, 405}},
      {415, 0, "btn_show_more", {455, 385, 660, 405}},   {415, 0, "btn_min", {580, 12, 605, 37}},
      {415, 0, "btn_close", {615, 12, 640, 37}},         {415, 0, "more_config_info", {0, 425, 656, 485}},
      {475, 0, "more_config_info", {0, 425, 656, 485}},  {475, 0, "edit_dir", {130, 435, 526, 465}},
      {475, 0, "btn_select_dir", {527, 435, 631, 470}},  {415, 1, "progress_png", {1, 1, 657, 326}},
      {415, 1, "slr_progress", {16, 356, 506, 360}},     {415, 1, "progress_tip", {26, 375, 516, 395}},
      {415, 1, "btn_hide", {531, 356, 635, 392}},        {339, 2, "btn_exec", {198, 257, 458, 297}},
  };
  for (const Place& place : places) {
    // Fresh content for each row keeps the page and size chosen for one from affecting the next.
    WindowContent content;
    Build(content, "install.xml", 656, place.height);
    SelectPage(content, place.page);
    EXPECT_EQ(PosOf(content, place.name), place.pos) << place.name << " at height " << place.height;
  }
}

TEST_F(SkinLayouts, InstallPathAreaComesIntoViewOnlyInTheTallerWindowBelowTheDragArea) {
  for (int height : {415, 475}) {
    WindowContent content;
    Build(content, "install.xml", 656, height);
    Rect edit = PosOf(content, "edit_dir");
    Rect browse = PosOf(content, "btn_select_dir");
    // With the places listed above, the bottoms are 465 and 470: both fit within 475 and neither
    // within 415.
    bool inView = edit.bottom <= height && browse.bottom <= height;
    EXPECT_EQ(inView, height == 475) << height;
    EXPECT_GE(edit.top, content.Attributes().caption.bottom);
    // The point (300, 450) is inside the edit's rectangle at either height, but at 415 it is below
    // the window, so the hit test must not return the edit there.
    EXPECT_EQ(content.FindControlAt(300, 450) == content.FindControl("edit_dir"), height == 475);
  }
}

TEST_F(SkinLayouts, LookupsIgnoreCaseForPackageEntriesAndControlNames) {
  WindowContent content;
  Build(content, "INSTALL.XML");
  EXPECT_EQ(content.FindControl("BTN_INSTALL"), content.FindControl("btn_install"));
  EXPECT_NE(content.FindControl("Btn_Eula"), nullptr);
  WindowContent exitBox;
  Build(exitBox, "msgbox.xml");
  EXPECT_NE(exitBox.FindControl("btn_ok"), nullptr);
}

TEST_F(SkinLayouts, AfterAMessageBoxIsBuiltFontZeroIsDrawnAtSizeThirteenEverywhere) {
  WindowContent main;
  Build(main, "install.xml");
  SelectPage(main, 1);
  auto* tip = dynamic_cast<toolkit::Label*>(main.FindControl("progress_tip"));
  ASSERT_NE(tip, nullptr);
  tip->SetText("Installing the product");
  Rect area = tip->GetPos();
  const std::uint32_t background = 0xF6F8FA;
  EXPECT_EQ(main.ResolveFont(tip->FontId()).size, 12);
  // Has to be measured before the message box is built, since that build changes the font this
  // label is drawn with.
  int before = toolkit_testing::Picture(main).RightmostInk(area.left, area.top, area.right, area.bottom, background);

  WindowContent exitBox;
  Build(exitBox, "msgBox.xml");

  // `main` is neither rebuilt nor given a new font id; the same id now resolves to the size that
  // came with msgBox.xml.
  EXPECT_EQ(main.ResolveFont(tip->FontId()).size, 13);
  EXPECT_EQ(main.ResolveFont(-1).size, 13);  // the shared default went with it
  EXPECT_EQ(main.ResolveFont(1).size, 12);   // other shared fonts stay
  EXPECT_TRUE(main.ResolveFont(1).bold);
  int after = toolkit_testing::Picture(main).RightmostInk(area.left, area.top, area.right, area.bottom, background);
  // The text and the area are unchanged, so ink reaching further right shows that the larger font
  // is used in painting and not just reported by `ResolveFont`.
  EXPECT_GT(after, before);

  WindowContent document;
  Build(document, "eula.xml");  // names fonts 0, 5 and 6 without declaring them
  // These sizes have to come from the shared fonts left by the two layouts built earlier in this
  // test, so the order of the builds matters.
  EXPECT_EQ(document.ResolveFont(0).size, 13);
  EXPECT_EQ(document.ResolveFont(6).size, 25);
}

TEST_F(SkinLayouts, MissingImagesDrawTheNormalImageOrNothing) {
  WindowContent main;
  Build(main, "install.xml");
  auto* more = dynamic_cast<toolkit::Button*>(main.FindControl("btn_show_more"));
  ASSERT_NE(more, nullptr);
  // The part of the button that holds the arrow, 7 by 6 pixels. With the button at (455, 385) it
  // spans columns 600 to 606 and rows 394 to 399.
  Rect arrow{more->GetPos().left + 145, more->GetPos().top + 9, more->GetPos().left + 152, more->GetPos().top + 15};
  auto arrowPixels = [&main, &arrow] {
    toolkit_testing::Picture picture(main);
    std::vector<std::uint32_t> pixels;
    for (int y = arrow.top; y < arrow.bottom; ++y)
      for (int x = arrow.left; x < arrow.right; ++x) pixels.push_back(picture.Rgb(x, y));
    return pixels;
  };
  std::vector<std::uint32_t> normal = arrowPixels();
  // Presses at (460, 390), inside the button but well left of the arrow, and never releases, so
  // the second picture is taken in the pushed state.
  main.MouseDown(more->GetPos().left + 5, more->GetPos().top + 5);
  ASSERT_TRUE(more->IsPushed());
  std::vector<std::uint32_t> pushed = arrowPixels();
  EXPECT_EQ(pushed, normal);
  // At least one pixel must not be white; otherwise the equality above would also hold for two
  // blank areas with no arrow drawn.
  EXPECT_NE(std::count(normal.begin(), normal.end(), 0xFFFFFFu), static_cast<long>(normal.size()));

  // The documents' scroll track ("scroll1.png") is missing: the track shows the page behind it.
  WindowContent document;
  Build(document, "eula.xml");
  toolkit::Container* list = nullptr;
  auto* root = dynamic_cast<toolkit::Container*>(document.Root());
  ASSERT_NE(root, nullptr);
  // The list is reached by its place as the root's second child, so this depends on the order of
  // the children in eula.xml.
  list = dynamic_cast<toolkit::Container*>(root->ChildAt(1));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->VerticalScrollBar(), nullptr);
  // The bar must be visible, or the white pixel below would say nothing about how a track without
  // its image is painted.
  ASSERT_TRUE(list->VerticalScrollBar()->IsVisible());
  Rect bar = list->VerticalScrollBar()->GetPos();
  toolkit_testing::Picture picture(document);
  EXPECT_EQ(picture.Rgb(bar.left + 4, bar.bottom - 20), 0xFFFFFFu);
}

TEST_F(SkinLayouts, RenderedWindowsShowTheColoursTheirLayoutsFix) {
  struct Sample {
    const char* layout;
    int height;
    int page;
    int x;
    int y;
    std::uint32_t rgb;
    const char* what;
  };
  // Height 0 means the layout's own size and page 0 means no page is selected. Border samples sit
  // on the outermost columns, such as x = 429 in the 430 wide path warning. The progress bar
  // sample at (400, 357) is taken at the bar's initial value of 0, so it shows the empty colour.
  const Sample samples[] = {
      {"install.xml", 415, 0, 10, 300, 0xFFFFFF, "nine-digit white under the install button"},
      {"install.xml", 475, 0, 5, 440, 0xF7F9FC, "install-path area"},
      {"install.xml", 415, 1, 0, 200, 0xBCBCBC, "progress page border"},
      {"install.xml", 415, 1, 5, 370, 0xF6F8FA, "progress page lower band"},
      {"install.xml", 415, 1, 400, 357, 0xE2E4E6, "empty progress bar"},
      {"msgBox.xml", 0, 0, 100, 15, 0x2C8FFF, "exit confirmation title bar"},
      {"msgBox.xml", 0, 0, 0, 100, 0xCACACA, "exit confirmation border"},
      {"msgBox.xml", 0, 0, 30, 170, 0xFFFFFF, "exit confirmation body"},
      {"pathmsgbox.xml", 0, 0, 420, 15, 0x2C8FFF, "path warning title bar across 430 pixels"},
      {"pathmsgbox.xml", 0, 0, 429, 100, 0xCACACA, "path warning right border"},
      {"eula.xml", 0, 0, 0, 300, 0xCACACA, "document border"},
      {"eula.xml", 0, 0, 5, 300, 0xFFFFFF, "document background"},
  };
  for (const Sample& sample : samples) {
    WindowContent content;
    Build(content, sample.layout, sample.height > 0 ? 656 : 0, sample.height);
    // Page 0 is skipped because the table also holds layouts other than the wizard's, where
    // `SelectPage` would fail for want of the tab control.
    if (sample.page > 0) SelectPage(content, sample.page);
    toolkit_testing::Picture picture(content);
    EXPECT_EQ(picture.Width(), content.GetSize().cx);
    EXPECT_EQ(picture.Height(), content.GetSize().cy);
    EXPECT_EQ(picture.Rgb(sample.x, sample.y), sample.rgb) << sample.layout << ": " << sample.what;
  }
}

TEST_F(SkinLayouts, ProgressBarFillsItsForeImageUpToTheClampedValue) {
  WindowContent main;
  Build(main, "install.xml");
  SelectPage(main, 1);
  auto* bar = dynamic_cast<toolkit::Progress*>(main.FindControl("slr_progress"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetValue(), 0);
  const Rect pos = bar->GetPos();
  struct Step {
    int set;
    int expected;
  };
  // One bar goes through all the steps, so the values fall as well as rise: -7 after 50 must empty
  // it again, and 85 after 250 must draw back from full.
  for (Step step : {Step{50, 50}, Step{-7, 0}, Step{250, 100}, Step{85, 85}}) {
    bar->SetValue(step.set);
    EXPECT_EQ(bar->GetValue(), step.expected);
    toolkit_testing::Picture picture(main);
    // With the bar from 16 to 506, 50 gives 16 + 490 * 50 / 100 = 261, so column 259 must be
    // filled and 263 empty. For 85 the division rounds 416.5 down to 416 and the end is 432.
    // Sampling two pixels to either side leaves room for such rounding.
    int filledEnd = pos.left + pos.Width() * step.expected / 100;
    if (step.expected > 0) {
      EXPECT_NE(picture.Rgb(filledEnd - 2, pos.top + 1), 0xE2E4E6u) << step.set;
    }
    // At 100 there is no empty part left, and the sample would fall beyond the bar's right edge;
    // at 0 the filled check is skipped in the same way.
    if (step.expected < 100) {
      EXPECT_EQ(picture.Rgb(filledEnd + 2, pos.top + 1), 0xE2E4E6u) << step.set;
    }
  }
}

}  // namespace
