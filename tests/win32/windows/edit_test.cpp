/*
 * Real key presses and clicks, sent with xdotool, reach an EDIT child of a test window, and the
 * tests read back its text, notifications, colours and state. Messages of the parent and, once
 * RecordEdit is installed, of the field land in one shared log, so LogOf tells them apart only by
 * message and window handle. A field must be seen on screen before it is clicked, and have the
 * focus before text is typed, or the input goes elsewhere.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "desktop.h"

namespace {

using namespace windows_testing;

constexpr LONG_PTR kEditId = 77;

// The result is cut at 255 characters, as the buffer also holds the terminating zero.
std::string TextOf(HWND hwnd) {
  char text[256];
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

// A WM_COMMAND counts only if all three parts match: the field's handle in lParam, EN_CHANGE in
// the high word of wParam and the control id in the low word. The count runs over the whole log,
// so callers compare it with an earlier value.
int ChangesFrom(HWND edit) {
  int changes = 0;
  for (const Received& received : LogOf(WM_COMMAND)) {
    if (received.lParam == reinterpret_cast<LPARAM>(edit) && HIWORD(received.wParam) == EN_CHANGE &&
        LOWORD(received.wParam) == kEditId) {
      ++changes;
    }
  }
  return changes;
}

// The field's own procedure, as SetWindowLongPtrA returned it. RecordEdit passes every message on
// to it, so it has to be set before the field handles further messages.
WNDPROC editProcedure = nullptr;

// Subclassing, as a program may do to see the field's own messages.
LRESULT CALLBACK RecordEdit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().push_back({hwnd, message, wParam, lParam});
  return CallWindowProcA(editProcedure, hwnd, message, wParam, lParam);
}

// Clicks land on the field once it is drawn: its white over the parent's black.
bool WaitUntilFieldShown() {
  return PumpUntil([] { return ScreenPixel(250, 140) == Rgb{255, 255, 255}; });
}

// In a child window the menu argument carries the control id, which comes back in WM_COMMAND. With
// the parent at 100,100 the field covers 120..360 by 130..158 on the screen, which holds the
// points clicked and probed below.
HWND CreateEdit(HWND parent, const char* text) {
  return CreateWindowExA(0, "EDIT", text, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 20, 30, 240, 28, parent,
                         reinterpret_cast<HMENU>(kEditId), nullptr, nullptr);
}

TEST(EditControl, TypedTextArrivesAndEveryChangeIsToldToTheParent) {
  HWND parent = ShowTestWindow(100, 100, 300, 120);
  ASSERT_NE(parent, nullptr);
  HWND edit = CreateEdit(parent, "");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetParent(edit), parent);
  editProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordEdit)));
  ASSERT_TRUE(WaitUntilFieldShown());
  RunCommand("xdotool mousemove 130 144 click 1");
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; }));
  RunCommand("xdotool type --delay 20 'D:\\Games 2'");
  EXPECT_TRUE(PumpUntil([&] { return TextOf(edit) == "D:\\Games 2"; })) << TextOf(edit);
  // One EN_CHANGE for each of the ten characters of D:\Games 2, the space included.
  EXPECT_EQ(ChangesFrom(edit), 10);
  EXPECT_EQ(GetWindowTextLengthA(edit), 10);
  // Keys typed into the field are seen as messages of the field too.
  ASSERT_FALSE(LogOf(WM_KEYDOWN).empty());
  EXPECT_EQ(LogOf(WM_KEYDOWN).front().hwnd, edit);
  int before = ChangesFrom(edit);
  EXPECT_TRUE(SetWindowTextA(edit, "C:\\Program Files (x86)\\安装"));
  EXPECT_EQ(TextOf(edit), "C:\\Program Files (x86)\\安装");
  // Replacing the whole text is one change, however many characters it has.
  EXPECT_EQ(ChangesFrom(edit), before + 1);
  // A click on the parent outside the field does not take the text or the focus away.
  RunCommand("xdotool mousemove 380 200 click 1");
  PumpUntil([] { return !LogOf(WM_LBUTTONUP).empty(); });
  EXPECT_EQ(GetFocus(), edit);
  SetFocus(parent);
  EXPECT_EQ(GetFocus(), parent);
  std::vector<WPARAM> notifications;
  for (const Received& received : LogOf(WM_COMMAND)) notifications.push_back(HIWORD(received.wParam));
  EXPECT_NE(std::find(notifications.begin(), notifications.end(), EN_KILLFOCUS), notifications.end());
  DestroyWindow(parent);
  // Destroying the parent takes its children along.
  EXPECT_FALSE(IsWindow(edit));
}

TEST(EditControl, TheLimitCutsTypingAndTheSelectionCanBeSet) {
  HWND parent = ShowTestWindow(100, 100, 300, 120);
  HWND edit = CreateEdit(parent, "");
  SendMessageA(edit, EM_LIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 5);
  editProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordEdit)));
  ASSERT_TRUE(WaitUntilFieldShown());
  RunCommand("xdotool mousemove 130 144 click 1");
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; }));
  RunCommand("xdotool type --delay 20 abcdefgh");
  // The field has had every typed key, the last one's release included.
  EXPECT_TRUE(PumpUntil([] {
    std::vector<Received> releases = LogOf(WM_KEYUP);
    return !releases.empty() && releases.back().wParam == 'H';
  }));
  // Eight letters were typed against a limit of five, so f, g and h are refused while the first
  // five stay.
  EXPECT_EQ(TextOf(edit), "abcde");
  SendMessageA(edit, EM_SETSEL, 1, 3);
  DWORD start = 0;
  DWORD end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 3u);
  // The selection 1 to 3 covers "bc", so X replaces those two letters and abcde becomes aXde,
  // which is within the limit.
  RunCommand("xdotool type X");
  EXPECT_TRUE(PumpUntil([&] { return TextOf(edit) == "aXde"; })) << TextOf(edit);
  DestroyWindow(parent);
}

TEST(EditControl, ShowsTheColoursItsParentGivesAndFollowsMoveShowAndEnable) {
  HWND parent = ShowTestWindow(100, 100, 300, 120);
  HBRUSH yellow = CreateSolidBrush(RGB(250, 240, 20));
  // Set before the field exists, because the colour is already asked for while it is being
  // created. The returned brush fills the background.
  hook = [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    if (message != WM_CTLCOLOREDIT) return false;
    SetTextColor(reinterpret_cast<HDC>(wParam), RGB(10, 10, 10));
    *result = reinterpret_cast<LRESULT>(yellow);
    return true;
  };
  HWND edit = CreateEdit(parent, "");
  ASSERT_FALSE(LogOf(WM_CTLCOLOREDIT).empty());
  EXPECT_TRUE(PumpUntil([] { return ScreenPixel(250, 140) == Rgb{250, 240, 20}; }));
  MoveWindow(edit, 20, 70, 100, 28, TRUE);
  RECT rect;
  GetWindowRect(edit, &rect);
  // Child positions are relative to the parent's client area: 100 + 20 across and 100 + 70 down.
  EXPECT_EQ(rect.left, 120);
  EXPECT_EQ(rect.top, 170);
  EXPECT_TRUE(PumpUntil([] { return ScreenPixel(150, 180) == Rgb{250, 240, 20}; }));
  ShowWindow(edit, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(edit));
  EXPECT_TRUE(PumpUntil([] { return !(ScreenPixel(150, 180) == Rgb{250, 240, 20}); }));
  ShowWindow(edit, SW_SHOW);
  EnableWindow(edit, FALSE);
  RunCommand("xdotool mousemove 150 180 click 1 type nothing");
  PumpFor(std::chrono::milliseconds(200));  // room for text that must not come
  EXPECT_EQ(TextOf(edit), "");
  DestroyWindow(parent);
  // The brush goes last, since the hook hands it out for as long as the field can paint.
  DeleteObject(yellow);
}

}  // namespace
