// Input on the real layouts, off-screen: clicks and their notifications, keys,
// tab pages, the caption drag area, scrolling and the resize strip.
#include <gtest/gtest.h>

#include <vector>

#include "skin_fixture.h"
#include "toolkit/container.h"
#include "toolkit/layout_builder.h"
#include "toolkit/scroll_bar.h"

namespace {

using toolkit::Rect;
using toolkit::WindowContent;

// Keeps a copy of each notification in the order of arrival. Nothing here empties the list, so a
// test that runs several cases clears it between them.
struct Recorder : toolkit::INotifyUI {
  std::vector<toolkit::Notification> seen;
  void Notify(const toolkit::Notification& notification) override { seen.push_back(notification); }
};

class ControlInput : public ::testing::Test {
 protected:
  // The real skin has to be in use before Build, which asks for its layouts by file name.
  void SetUp() override { toolkit_testing::UseRealSkin(); }

  // ASSERT_TRUE returns from the function it stands in, which is why Build is void; when the
  // layout fails to build, the recorder is not registered.
  void Build(const char* layout, int height = 0) {
    ASSERT_TRUE(toolkit_testing::BuildSized(layout, content_, height));
    // Registered after the layout is built, so the record starts with what the test itself causes.
    content_.AddNotifier(&recorder_);
  }

  // Plays a whole mouse gesture in window coordinates. The pointer travels to the release point
  // before the button goes up, so a release elsewhere looks like a real slide off the control.
  void Click(int x, int y, int releaseX, int releaseY) {
    content_.MouseMove(x, y);
    content_.MouseDown(x, y);
    content_.MouseMove(releaseX, releaseY);
    content_.MouseUp(releaseX, releaseY);
  }

  // The result of FindControl is used unchecked, so the name must exist in the layout that was
  // built.
  Rect PosOf(const char* name) { return content_.FindControl(name)->GetPos(); }

  WindowContent content_;
  Recorder recorder_;
};

TEST_F(ControlInput, AClickIsAPressAndAReleaseOnTheSameEnabledButton) {
  Build("install.xml");
  Rect install = PosOf("btn_install");
  Rect eula = PosOf("btn_EULA");
  struct Case {
    const char* what;
    int pressX, pressY, releaseX, releaseY;
    bool clicks;
  };
  // Points lie 5 units inside or outside the button's corners. The last case ends on the install
  // button but starts on another one, so a release alone must not count as a click.
  const Case cases[] = {
      {"inside", install.left + 5, install.top + 5, install.right - 5, install.bottom - 5, true},
      {"released outside", install.left + 5, install.top + 5, install.right + 5, install.bottom + 5, false},
      {"pressed outside", eula.left + 5, eula.top + 5, install.left + 5, install.top + 5, false},
  };
  for (const Case& c : cases) {
    // Without this, seen[0] would still be the notification of the case before.
    recorder_.seen.clear();
    Click(c.pressX, c.pressY, c.releaseX, c.releaseY);
    // The empty check comes first because seen[0] may not exist. The sender is compared as well,
    // so a notification from the other button is not taken for a click on this one.
    bool clicked = !recorder_.seen.empty() && recorder_.seen[0].type == "click" &&
                   recorder_.seen[0].sender == content_.FindControl("btn_install");
    EXPECT_EQ(clicked, c.clicks) << c.what;
  }
  // A disabled button must send nothing at all, which is stricter than the table's check of the
  // first notification.
  recorder_.seen.clear();
  content_.FindControl("btn_install")->SetEnabled(false);
  Click(install.left + 5, install.top + 5, install.left + 6, install.top + 6);
  EXPECT_TRUE(recorder_.seen.empty());
  // The button is enabled again after the recorder is removed, so the silence that follows comes
  // from the removal and not from the disabled state.
  content_.RemoveNotifier(&recorder_);
  content_.FindControl("btn_install")->SetEnabled(true);
  Click(install.left + 5, install.top + 5, install.left + 6, install.top + 6);
  EXPECT_TRUE(recorder_.seen.empty());
}

TEST_F(ControlInput, ReturnPressesTheFocusedButton) {
  Build("msgBox.xml");
  // Nothing has the focus right after building, so there is nothing to activate.
  EXPECT_FALSE(content_.ActivateFocused());
  Rect cancel = PosOf("btn_cancel");
  content_.MouseDown(cancel.left + 3, cancel.top + 3);  // focus, then slide off: no click
  content_.MouseUp(0, 0);
  // The record must be empty here, or the single notification expected below could not be credited
  // to ActivateFocused.
  ASSERT_TRUE(recorder_.seen.empty());
  EXPECT_TRUE(content_.ActivateFocused());
  ASSERT_EQ(recorder_.seen.size(), 1u);
  EXPECT_EQ(recorder_.seen[0].sender->GetName(), "btn_cancel");
}

TEST_F(ControlInput, SelectingATabPageNotifiesOnlyWhenThePageChanges) {
  Build("install.xml");
  // The cast gives null both for a missing control and for one of another type, so one assertion
  // covers both.
  auto* tab = dynamic_cast<toolkit::TabLayout*>(content_.FindControl("wizard_setup_tab"));
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->GetCurSel(), 0);
  EXPECT_TRUE(content_.FindControl("btn_install")->IsShownInWindow());
  EXPECT_TRUE(tab->SelectItem(1));
  ASSERT_EQ(recorder_.seen.size(), 1u);
  EXPECT_EQ(recorder_.seen[0].type, "tabselect");
  EXPECT_EQ(recorder_.seen[0].sender, tab);
  // wParam carries the index of the page now selected, 1, and lParam is 0, the page that was
  // selected before.
  EXPECT_EQ(recorder_.seen[0].wParam, 1u);
  EXPECT_EQ(recorder_.seen[0].lParam, 0);
  EXPECT_FALSE(content_.FindControl("btn_install")->IsShownInWindow());
  EXPECT_TRUE(content_.FindControl("btn_hide")->IsShownInWindow());
  // Hit testing has to follow the selected page too: a point on the newly shown button must find
  // that button.
  EXPECT_EQ(content_.FindControlAt(PosOf("btn_hide").left + 2, PosOf("btn_hide").top + 2),
            content_.FindControl("btn_hide"));
  // Page 1 is already current, so selecting it succeeds without a notification. 3 and -1 are
  // refused, also silently, and leave the selection at 1.
  for (int index : {1, 3, -1}) {
    recorder_.seen.clear();
    EXPECT_EQ(tab->SelectItem(index), index == 1) << index;
    EXPECT_TRUE(recorder_.seen.empty()) << index;
  }
  EXPECT_EQ(tab->GetCurSel(), 1);
}

TEST_F(ControlInput, TheCaptionAreaDragsExceptOnButtonsAndTextControls) {
  struct Case {
    const char* layout;
    const char* over;  // a control name, or null for the point given
    int x, y;
    bool drags;
  };
  // A named control is tested 3 units inside its top left corner, and its x and y of 0 are
  // ignored. The plain points show that the drag area differs by layout: (100, 15) drags in
  // msgBox.xml but not in eula.xml.
  const Case cases[] = {
      {"install.xml", "btn_install", 0, 0, false}, {"install.xml", "btn_close", 0, 0, false},
      {"install.xml", "label_showpoc", 0, 0, true}, {"install.xml", nullptr, 10, 100, true},
      {"msgBox.xml", nullptr, 100, 15, true},       {"msgBox.xml", "btn_close", 0, 0, false},
      {"msgBox.xml", "lblMsg", 0, 0, false},        {"msgBox.xml", nullptr, 100, 60, false},
      {"pathmsgbox.xml", nullptr, 420, 15, true},   {"eula.xml", nullptr, 100, 15, false},
  };
  for (const Case& c : cases) {
    // Each case builds into its own content because the layouts differ; the fixture's content_
    // stays unused here.
    WindowContent content;
    ASSERT_TRUE(toolkit::BuildLayout(c.layout, content).ok);
    // The size is set before GetPos is called, since the controls' rectangles depend on it.
    content.SetSize(content.Attributes().size);
    int x = c.x, y = c.y;
    if (c.over) {
      Rect pos = content.FindControl(c.over)->GetPos();
      x = pos.left + 3;
      y = pos.top + 3;
    }
    EXPECT_EQ(content.IsCaptionAt(x, y), c.drags) << c.layout << " " << (c.over ? c.over : "") << " " << x << "," << y;
  }
}

// Opens the licence text and finds its list and scroll bar. The bar must be visible, which means
// the lines do not all fit; the scrolling tests depend on that.
class DocumentList : public ControlInput {
 protected:
  void SetUp() override {
    ControlInput::SetUp();
    Build("eula.xml");
    // The list is reached by its place as the root's second child, so a change in the order of
    // eula.xml shows up here.
    list_ = dynamic_cast<toolkit::VerticalLayout*>(dynamic_cast<toolkit::Container*>(content_.Root())->ChildAt(1));
    ASSERT_NE(list_, nullptr);
    bar_ = list_->VerticalScrollBar();
    ASSERT_NE(bar_, nullptr);
    ASSERT_TRUE(bar_->IsVisible());
  }

  int FirstLineTop() { return list_->ChildAt(0)->GetPos().top; }

  // Both pointers are looked up in content_ by SetUp and are not deleted here.
  toolkit::VerticalLayout* list_ = nullptr;
  toolkit::ScrollBar* bar_ = nullptr;
};

TEST_F(DocumentList, TheWheelAndTheScrollBarMoveTheLinesWithinTheirRange) {
  const int top = FirstLineTop();
  Rect area = list_->GetPos();
  // A negative delta scrolls down. The lines then move up by exactly the scroll offset.
  content_.MouseWheel(area.left + 50, area.top + 50, -120);
  EXPECT_GT(list_->ScrollOffset(), 0);
  EXPECT_EQ(FirstLineTop(), top - list_->ScrollOffset());
  // Ten notches up after one notch down goes far past the start, so the offset must stop at 0.
  content_.MouseWheel(area.left + 50, area.top + 50, 120 * 10);
  EXPECT_EQ(list_->ScrollOffset(), 0);

  // Dragging the thumb to the bottom reaches the end of the range and no further.
  Rect thumb = bar_->ThumbRect();
  content_.MouseDown(thumb.left + 2, thumb.top + 2);
  // The pointer ends 500 units below the list, so the drag has to continue outside the bar and be
  // limited to the scroll range.
  content_.MouseMove(thumb.left + 2, area.bottom + 500);
  content_.MouseUp(thumb.left + 2, area.bottom + 500);
  EXPECT_EQ(list_->ScrollOffset(), bar_->GetScrollRange());
  Rect lastLine = list_->ChildAt(list_->Count() - 1)->GetPos();
  // At the end of the range the last line is fully in view with little space below it: for a list
  // bottom of 400, its own bottom must lie from 361 to 400.
  EXPECT_LE(lastLine.bottom, area.bottom);
  EXPECT_GT(lastLine.bottom, area.bottom - 40);

  // The up arrow steps back.
  int atEnd = list_->ScrollOffset();
  Rect up = bar_->GetPos();
  // The arrow sits in the bar's top left corner, so 2 units inside the bar's rectangle hits it.
  content_.MouseDown(up.left + 2, up.top + 2);
  content_.MouseUp(up.left + 2, up.top + 2);
  EXPECT_LT(list_->ScrollOffset(), atEnd);
}

TEST_F(DocumentList, DraggingTheLowestStripResizesTheList) {
  Rect before = list_->GetPos();
  ASSERT_EQ(list_->SepHeight(), 4);
  // The strip is the lowest 4 units. For a bottom of 300 it covers 296 to 299, and y is 298.
  int y = before.bottom - 2;
  // The strip must belong to the list itself and not to a text line lying beneath it, or the press
  // would not start a resize.
  EXPECT_EQ(content_.FindControlAt(before.left + 100, y), list_);
  content_.MouseDown(before.left + 100, y);
  content_.MouseMove(before.left + 100, y - 100);
  content_.MouseUp(before.left + 100, y - 100);
  // Moving the pointer up by 100 takes 100 off the height. The top stays put, and the scroll bar
  // has to shrink along with the list.
  EXPECT_EQ(list_->GetPos().Height(), before.Height() - 100);
  EXPECT_EQ(list_->GetPos().top, before.top);
  EXPECT_EQ(bar_->GetPos().bottom, list_->GetPos().bottom);
}

}  // namespace
