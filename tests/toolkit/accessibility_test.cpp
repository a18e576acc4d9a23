// What the toolkit tells assistive technology of the real layouts, off-screen, and
// the keyboard's way through them: the description a window answers WM_GETOBJECT
// with, the Tab order, the focus ring and the default action.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "accessible_tree/accessible_tree.h"
#include "skin_fixture.h"
#include "toolkit/accessible_tree.h"
#include "toolkit/container.h"
#include "toolkit/layout_builder.h"
#include "toolkit/progress.h"

namespace {

using toolkit::WindowContent;

// Keeps the sender's name for each "click", in order, and ignores other notification types.
struct Recorder : toolkit::INotifyUI {
  std::vector<std::string> clicked;
  void Notify(const toolkit::Notification& notification) override {
    if (notification.type == "click") clicked.push_back(notification.sender->GetName());
  }
};

class Accessibility : public ::testing::Test {
 protected:
  void SetUp() override { toolkit_testing::UseRealSkin(); }

  // A height of 0 keeps the layout's own, which is 415 for install.xml.
  void Build(const char* layout, int height = 0) {
    ASSERT_TRUE(toolkit_testing::BuildSized(layout, content_, height));
    content_.AddNotifier(&recorder_);
  }

  // Describes the window afresh on each call, so changes made just before are seen. The result
  // points into tree_ and is dead after the next call. The first element with the name wins;
  // nullptr means that none has it.
  const AccessibleElement* Element(const std::string& name) {
    tree_ = toolkit::DescribeAccessibleTree(content_);
    for (const AccessibleElement& element : tree_) {
      if (element.name == name) return &element;
    }
    return nullptr;
  }

  // Names of the focused control after each Tab (true) or Shift+Tab (false).
  std::vector<std::string> Walk(const std::vector<bool>& presses) {
    std::vector<std::string> names;
    for (bool forward : presses) {
      content_.MoveFocus(forward);
      // An empty name stands for no focused control.
      names.push_back(content_.Focused() ? content_.Focused()->GetName() : "");
    }
    return names;
  }

  // The name must be that of a control in the built layout, as the pointer is used without a
  // check.
  void Show(const char* control, bool visible) { content_.FindControl(control)->SetVisible(visible); }

  // The painted colour (0xRRGGBB) of the pixel at (x, y).
  std::uint32_t PixelAt(int x, int y) {
    toolkit::Size size = content_.GetSize();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.cx) * size.cy);
    // Paints the whole window at scale 1, so layout units and pixels are the same, with rows of
    // size.cx * 4 bytes.
    content_.Paint(toolkit::PixelBuffer{pixels.data(), size.cx, size.cy, size.cx * 4, 1});
    // The mask drops the alpha byte. In a window 300 wide, the pixel at (2, 1) has index 302.
    return pixels[static_cast<std::size_t>(y) * size.cx + x] & 0xFFFFFF;
  }

  WindowContent content_;
  Recorder recorder_;
  AccessibleTree tree_;
};

TEST_F(Accessibility, TheConfigurationPageIsReadInOrderWithRolesNamesAndStates) {
  Build("install.xml", 415 + 60);  // tall enough for the install-path area
  // The expected table below finds these two buttons under the names given here.
  content_.FindControl("btn_close")->SetAccessibleName("Close");
  content_.FindControl("btn_min")->SetAccessibleName("Minimize");
  tree_ = toolkit::DescribeAccessibleTree(content_);
  struct Expected {
    LONG role;
    const char* name;
  };
  const Expected expected[] = {
      {ROLE_SYSTEM_PUSHBUTTON, "Minimize"},
      {ROLE_SYSTEM_PUSHBUTTON, "Close"},
      {ROLE_SYSTEM_PUSHBUTTON, "INSTALL"},
      {ROLE_SYSTEM_STATICTEXT, "By clicking 'Install', You agree to the "},
      {ROLE_SYSTEM_LINK, "License Agreement"},
      {ROLE_SYSTEM_PUSHBUTTON, "Customize Installation"},
      {ROLE_SYSTEM_STATICTEXT, "Installation Path\xEF\xBC\x9A"},
      {ROLE_SYSTEM_TEXT, "Installation Path"},  // named by its label, as Windows names an edit
      {ROLE_SYSTEM_PUSHBUTTON, "Browse\xE2\x80\xA6"},
  };
  // Has to stop the test on a mismatch, because the loop indexes expected by the size of tree_.
  ASSERT_EQ(tree_.size(), std::size(expected)) << "decoration (the logo, empty controls) is left out";
  for (std::size_t i = 0; i < tree_.size(); ++i) {
    EXPECT_EQ(tree_[i].role, expected[i].role) << i;
    EXPECT_EQ(tree_[i].name, expected[i].name) << i;
    // CHILDID_SELF means the window itself, so an element with that id could not be asked for.
    EXPECT_NE(tree_[i].childId, CHILDID_SELF);
    EXPECT_EQ(tree_[i].state & STATE_SYSTEM_OFFSCREEN, 0u) << expected[i].name;
  }
  // Valid only until the next Element call, which rebuilds tree_, so the checks on install all
  // come before it.
  const AccessibleElement* install = Element("INSTALL");
  toolkit::Rect pos = content_.FindControl("btn_install")->GetPos();
  EXPECT_EQ(install->bounds.left, pos.left);
  EXPECT_EQ(install->bounds.bottom, pos.bottom);
  EXPECT_EQ(install->defaultAction, "click");
  // Checks two bits in one comparison: focusable must be set and unavailable clear, whatever the
  // other bits are.
  EXPECT_EQ(install->state & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_UNAVAILABLE), STATE_SYSTEM_FOCUSABLE);
  EXPECT_TRUE(Element("Installation Path\xEF\xBC\x9A")->defaultAction.empty());

  content_.FindControl("btn_install")->SetEnabled(false);
  EXPECT_EQ(Element("INSTALL")->state & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_UNAVAILABLE), STATE_SYSTEM_UNAVAILABLE);
}

TEST_F(Accessibility, WhatTheWindowCutsOffIsOffscreenAndOtherPagesAreLeftOut) {
  Build("install.xml");  // 415 high: the install-path area lies below the window
  // A control below the window's edge stays in the tree and is only marked, while one on a page
  // that is not selected is missing from it.
  EXPECT_NE(Element("Browse\xE2\x80\xA6")->state & STATE_SYSTEM_OFFSCREEN, 0u);
  EXPECT_EQ(Element("INSTALL")->state & STATE_SYSTEM_OFFSCREEN, 0u);
  EXPECT_EQ(Element("Start Now"), nullptr);

  // Selecting page 1 takes the page with INSTALL out of the tree and brings in the one with the
  // progress bar.
  dynamic_cast<toolkit::TabLayout*>(content_.FindControl("wizard_setup_tab"))->SelectItem(1);
  EXPECT_EQ(Element("INSTALL"), nullptr);
  dynamic_cast<toolkit::Progress*>(content_.FindControl("slr_progress"))->SetValue(42);
  // Element searches by name, so the bar is given one here to be found by.
  content_.FindControl("slr_progress")->SetAccessibleName("Installation progress");
  const AccessibleElement* bar = Element("Installation progress");
  ASSERT_NE(bar, nullptr) << "a progress bar is told even without text";
  EXPECT_EQ(bar->role, ROLE_SYSTEM_PROGRESSBAR);
  EXPECT_EQ(bar->value, 42);
  EXPECT_TRUE(Element("Installing"));
}

TEST_F(Accessibility, TabGoesRoundTheControlsThatActInReadingOrderAndSkipsWhatCannotAct) {
  Build("install.xml", 415 + 60);
  using Names = std::vector<std::string>;
  // Nothing has the focus yet, so the first Tab lands on btn_min. Seven controls take part, and
  // the eighth press is back at the start.
  EXPECT_EQ(Walk({true, true, true, true, true, true, true, true}),
            (Names{"btn_min", "btn_close", "btn_install", "btn_EULA", "btn_show_more", "edit_dir", "btn_select_dir",
                   "btn_min"}))
      << "the window's buttons at the top first, the text field in its place, round the end";
  // Carries on from btn_min, so the first step back goes round to the last control. The focus is
  // left on edit_dir, which the next steps rely on.
  EXPECT_EQ(Walk({false, false}), (Names{"btn_select_dir", "edit_dir"}));

  content_.FindControl("btn_EULA")->SetEnabled(false);
  // Hides the area with the focused edit_dir, so the next move has to start from a control that
  // can no longer be reached.
  Show("more_config_info", false);
  content_.MoveFocus(false);  // from the hidden field on, back from where it was
  EXPECT_EQ(content_.Focused()->GetName(), "btn_show_more");
  // btn_EULA lies between these two and is disabled, so it is passed over in both directions.
  EXPECT_EQ(Walk({false, true}), (Names{"btn_install", "btn_show_more"})) << "the disabled link is skipped";

  // Swaps the focused button for btn_hide_more. With the path area hidden as well, nothing follows
  // it, so the next Tab ends at btn_min.
  Show("btn_show_more", false);
  Show("btn_hide_more", true);
  content_.MoveFocus(true);
  EXPECT_EQ(content_.Focused()->GetName(), "btn_min") << "the button in its place is passed over, round the end";
}

TEST_F(Accessibility, OnlyTheKeyboardShowsTheFocusRingAndKeysActAsAClick) {
  Build("msgBox.xml");
  constexpr std::uint32_t kSkinBlue = 0x2C8FFF;  // the layout's "focusbordercolor"
  toolkit::Rect ok = content_.FindControl("btn_ok")->GetPos();
  // One pixel left of the button, where the ring would run. It is read before anything has the
  // focus, so the check further down can show that the blue was not there already.
  const std::uint32_t besideOk = PixelAt(ok.left - 1, ok.top + 5);
  EXPECT_FALSE(content_.ShowsFocusRing());
  toolkit::Rect cancel = content_.FindControl("btn_cancel")->GetPos();
  // Press and release at the same point inside the button make one click and also move the focus
  // to btn_cancel.
  content_.MouseDown(cancel.left + 3, cancel.top + 3);
  content_.MouseUp(cancel.left + 3, cancel.top + 3);
  EXPECT_FALSE(content_.ShowsFocusRing()) << "a click focuses without the ring";
  EXPECT_NE(PixelAt(cancel.left - 1, cancel.top + 5), kSkinBlue);
  EXPECT_EQ(recorder_.clicked, std::vector<std::string>{"btn_cancel"});

  // Starts from btn_cancel, which the mouse focused, and steps back to btn_ok. Moving by keyboard
  // is what turns the ring on.
  ASSERT_TRUE(content_.MoveFocus(false));
  EXPECT_EQ(content_.Focused()->GetName(), "btn_ok");
  EXPECT_TRUE(content_.ShowsFocusRing());
  EXPECT_EQ(PixelAt(ok.left - 1, ok.top + 5), kSkinBlue) << "the ring, around the button";
  EXPECT_NE(besideOk, kSkinBlue);
  EXPECT_TRUE(content_.ActivateFocused());
  content_.MouseDown(0, 100);
  EXPECT_FALSE(content_.ShowsFocusRing()) << "a press hides it again";

  // Drops the clicks so far, so the final check sees only those from DoDefaultAction. The list
  // then holds btn_close alone, which shows that neither the text nor the disabled button sent a
  // click.
  recorder_.clicked.clear();
  EXPECT_TRUE(content_.DoDefaultAction(content_.FindControl("btn_close")->AccessibleId()));
  EXPECT_FALSE(content_.DoDefaultAction(content_.FindControl("lblMsg")->AccessibleId())) << "a text does nothing";
  content_.FindControl("btn_ok")->SetEnabled(false);
  EXPECT_FALSE(content_.DoDefaultAction(content_.FindControl("btn_ok")->AccessibleId()));
  EXPECT_EQ(recorder_.clicked, (std::vector<std::string>{"btn_close"}));
}

}  // namespace
