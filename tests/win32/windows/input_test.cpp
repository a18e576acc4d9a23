#include <gtest/gtest.h>

#include "desktop.h"

namespace {

using namespace windows_testing;

std::vector<UINT> MouseButtonMessages() {
  std::vector<UINT> messages;
  for (const Received& received : Log()) {
    if (received.message >= WM_LBUTTONDOWN && received.message <= WM_MBUTTONDBLCLK) messages.push_back(received.message);
  }
  return messages;
}

TEST(Input, AClickReachesTheProcedureInClientCoordinates) {
  HWND hwnd = ShowTestWindow(200, 150, 300, 200);
  ASSERT_NE(hwnd, nullptr);
  RunCommand("xdotool mousemove 230 190 click 1");
  ASSERT_TRUE(PumpUntil([] { return !LogOf(WM_LBUTTONUP).empty(); }));
  Received down = LogOf(WM_LBUTTONDOWN).at(0);
  EXPECT_EQ(GET_X_LPARAM(down.lParam), 30);
  EXPECT_EQ(GET_Y_LPARAM(down.lParam), 40);
  EXPECT_TRUE(down.wParam & MK_LBUTTON);
  EXPECT_FALSE(LogOf(WM_LBUTTONUP).at(0).wParam & MK_LBUTTON);
  EXPECT_FALSE(LogOf(WM_MOUSEMOVE).empty());
  EXPECT_FALSE(LogOf(WM_SETCURSOR).empty());
  DestroyWindow(hwnd);
}

TEST(Input, DoubleClicksFollowTheClassStyle) {
  struct Case {
    const char* (*windowClass)();
    std::vector<UINT> expected;
  } cases[] = {
      {RecordingClass, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
      {RecordingClassWithoutDoubleClicks, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
  };
  for (const Case& c : cases) {
    // A title of its own, so that the window of the case before cannot stand in for it.
    const std::string title = "double " + std::to_string(&c - cases);
    HWND hwnd = CreateWindowExA(0, c.windowClass(), title.c_str(), WS_POPUP | WS_VISIBLE, 200, 150, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(WaitUntilPlaced(hwnd, title, 200, 150));
    Log().clear();
    RunCommand("xdotool mousemove 250 200 click --repeat 2 --delay 80 1");
    PumpUntil([] { return LogOf(WM_LBUTTONUP).size() >= 2; });
    EXPECT_EQ(MouseButtonMessages(), c.expected);
    DestroyWindow(hwnd);
  }
}

TEST(Input, ACaptionAnswerToTheHitTestDragsTheWindow) {
  HWND hwnd = ShowTestWindow(100, 100, 300, 200);
  ASSERT_NE(hwnd, nullptr);
  hitTestAnswer = HTCAPTION;
  // Under openbox the drag of a window that is not yet active does not start.
  SetForegroundWindow(hwnd);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == hwnd; }));
  RunCommand("xdotool mousemove 150 120 mousedown 1");
  ASSERT_TRUE(PumpUntil([] { return !LogOf(WM_NCLBUTTONDOWN).empty(); }));
  EXPECT_EQ(LogOf(WM_NCLBUTTONDOWN).at(0).wParam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_TRUE(LogOf(WM_LBUTTONDOWN).empty());
  // The window manager takes the drag over a while after the press, and moves nothing for
  // the pointer's motion before that: the pointer goes on moving until the window follows it
  // on the screen (the window hears where it went once the drag ends), then lets go.
  char title[64];
  GetWindowTextA(hwnd, title, sizeof title);
  const std::string id = XWindowId(title);
  EXPECT_TRUE(PumpUntil([&] {
    RunCommand("xdotool mousemove 220 160 mousemove 250 180");
    return RunCommand("xdotool getwindowgeometry " + id).find("200,160") != std::string::npos;
  }));
  RunCommand("xdotool mouseup 1");
  RECT rect{};
  EXPECT_TRUE(PumpUntil([&] {
    GetWindowRect(hwnd, &rect);
    return rect.left == 200 && rect.top == 160;
  })) << rect.left << "," << rect.top;
  EXPECT_FALSE(LogOf(WM_MOVE).empty());
  DestroyWindow(hwnd);
}

TEST(Input, KeysBecomeVirtualKeysAndTranslatedCharacters) {
  HWND hwnd = ShowTestWindow(100, 100, 300, 200);
  ASSERT_NE(hwnd, nullptr);
  SetFocus(hwnd);
  RunCommand("xdotool mousemove 150 150 key --delay 30 Escape Return shift+a Tab");
  ASSERT_TRUE(PumpUntil([] { return LogOf(WM_KEYUP).size() >= 5; }));
  std::vector<WPARAM> keys;
  for (const Received& received : LogOf(WM_KEYDOWN)) keys.push_back(received.wParam);
  EXPECT_EQ(keys, (std::vector<WPARAM>{VK_ESCAPE, VK_RETURN, VK_SHIFT, 'A', VK_TAB}));
  std::vector<WPARAM> characters;
  for (const Received& received : LogOf(WM_CHAR)) characters.push_back(received.wParam);
  EXPECT_EQ(characters, (std::vector<WPARAM>{0x1B, '\r', 'A', '\t'}));
  DestroyWindow(hwnd);
}

TEST(Input, TrackedWindowsHearWhenThePointerLeaves) {
  HWND hwnd = ShowTestWindow(100, 100, 300, 200);
  ASSERT_NE(hwnd, nullptr);
  RunCommand("xdotool mousemove 150 150");
  ASSERT_TRUE(PumpUntil([] { return !LogOf(WM_MOUSEMOVE).empty(); }));
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
  ASSERT_TRUE(TrackMouseEvent(&track));
  PumpFor(std::chrono::milliseconds(50));  // room for a leave that must not come
  EXPECT_TRUE(LogOf(WM_MOUSELEAVE).empty());
  RunCommand("xdotool mousemove 600 600");
  EXPECT_TRUE(PumpUntil([] { return LogOf(WM_MOUSELEAVE).size() == 1; }));
  // Tracking while already outside reports the leave at once.
  ASSERT_TRUE(TrackMouseEvent(&track));
  EXPECT_TRUE(PumpUntil([] { return LogOf(WM_MOUSELEAVE).size() == 2; }));
  DestroyWindow(hwnd);
}

TEST(Input, ADisabledWindowGetsNoInput) {
  HWND hwnd = ShowTestWindow(100, 100, 300, 200);
  ASSERT_NE(hwnd, nullptr);
  HWND witness = ShowTestWindow(450, 100, 100, 100);
  ASSERT_NE(witness, nullptr);
  EXPECT_FALSE(EnableWindow(hwnd, FALSE));
  EXPECT_FALSE(IsWindowEnabled(hwnd));
  // Input comes in order: once the click after it has reached the other window, the click
  // on the disabled one has been dealt with.
  RunCommand("xdotool mousemove 150 150 click 1 mousemove 500 150 click 1");
  ASSERT_TRUE(PumpUntil([&] { return !LogOf(WM_LBUTTONDOWN).empty(); }));
  for (const Received& down : LogOf(WM_LBUTTONDOWN)) EXPECT_EQ(down.hwnd, witness);
  DestroyWindow(witness);
  Log().clear();
  EXPECT_TRUE(EnableWindow(hwnd, TRUE));
  RunCommand("xdotool mousemove 160 150 click 1");
  EXPECT_TRUE(PumpUntil([] { return !LogOf(WM_LBUTTONDOWN).empty(); }));
  DestroyWindow(hwnd);
}

}  // namespace
