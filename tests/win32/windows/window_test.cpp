/*
 * Drives real top-level windows through the Win32 calls and checks the outcome from two sides: the
 * messages the window procedure received, read through Log() and LogOf(), and what xdotool,
 * xwininfo and xprop report about the same window on the X display. Win32 state is expected to be
 * right as soon as a call returns, while the display follows later, so display checks sit inside
 * PumpUntil, which keeps messages moving while it waits. Tests clear the log just before the step
 * they measure, and some install a hook to watch or swallow messages.
 */
#include <gtest/gtest.h>

#include "desktop.h"

namespace {

using namespace windows_testing;

std::string XIdOf(HWND hwnd);

// Looks for a fragment of xdotool's report, so a caller can check size and position separately, as
// in "Geometry: 320x240" or "Position: 150,120". The X id is looked up anew on each call.
bool GeometryIs(HWND hwnd, const std::string& expected) {
  return RunCommand("xdotool getwindowgeometry " + XIdOf(hwnd)).find(expected) != std::string::npos;
}

// Goes from the Win32 window to its X window by way of the title, so the title has to tell the
// window apart from others on the display. The buffer holds 63 characters and the terminator; a
// longer title would be cut.
std::string XIdOf(HWND hwnd) {
  char title[64];
  GetWindowTextA(hwnd, title, sizeof title);
  return XWindowId(title);
}

// Takes the X id instead of the HWND because the id has to be found before the window is hidden.
bool IsUnmapped(const std::string& xId) {
  return RunCommand("xwininfo -id " + xId).find("Map State: IsUnMapped") != std::string::npos;
}

// Found while the window is visible: a minimised one is not.
std::string NetState(const std::string& xId) { return RunCommand("xprop -id " + xId + " _NET_WM_STATE"); }

TEST(Window, CreationPassesTheCreateStructAndUserDataSticks) {
  int parameter = 42;
  const char* className = RecordingClass();
  CREATESTRUCTA seen{};
  // The structure is copied because the pointer in lParam is only good while WM_CREATE is being
  // handled. Returning false lets creation go on as usual.
  hook = [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
    if (message == WM_CREATE) seen = *reinterpret_cast<CREATESTRUCTA*>(lParam);
    return false;
  };
  HWND hwnd = CreateWindowExA(0, className, "created", WS_POPUP | WS_CAPTION | WS_SYSMENU, 10, 20, 300, 200, nullptr,
                              nullptr, GetModuleHandleA(nullptr), &parameter);
  ASSERT_NE(hwnd, nullptr);
  // Guards the two indexed reads below, which would run past the end of a shorter log.
  ASSERT_GE(Log().size(), 2u);
  EXPECT_EQ(Log()[0].message, static_cast<UINT>(WM_NCCREATE));
  EXPECT_EQ(Log()[1].message, static_cast<UINT>(WM_CREATE));
  EXPECT_EQ(seen.lpCreateParams, &parameter);
  EXPECT_EQ(seen.cx, 300);
  EXPECT_EQ(seen.y, 20);
  // The call returns the previous value, and a new window's user data is 0.
  EXPECT_EQ(SetWindowLongPtrA(hwnd, GWLP_USERDATA, 77), 0);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), 77);
  // The toolkit takes the caption away while it creates its windows.
  SetWindowLongA(hwnd, GWL_STYLE, GetWindowLongA(hwnd, GWL_STYLE) & ~WS_CAPTION);
  // WS_CAPTION shares no bit with WS_SYSMENU, so the system menu survives its removal. WS_POPUP is
  // the top bit, hence the unsigned comparison.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), static_cast<DWORD>(WS_POPUP | WS_SYSMENU));
  EXPECT_FALSE(IsWindowVisible(hwnd));
  // A slot may rightly hold 0, so only the error code tells a bad index from a stored zero.
  EXPECT_EQ(GetWindowLongPtrA(hwnd, 12345), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  DestroyWindow(hwnd);
}

TEST(Window, UnknownClassesAndChildrenWithoutParentsAreRefused) {
  // The error code is read straight after each refused call, before another call can replace it.
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
  EXPECT_EQ(CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
}

TEST(Window, ShownAndMovedWhereAskedOnTheDisplay) {
  HWND hwnd = ShowTestWindow(100, 120, 320, 240);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  // The window manager handles the new window in its own time, so the size is polled for; on
  // failure the last report is printed.
  EXPECT_TRUE(PumpUntil([&] { return GeometryIs(hwnd, "Geometry: 320x240"); }))
      << RunCommand("xdotool getwindowgeometry " + XIdOf(hwnd));
  // Drops the messages from showing the window, so that the WM_SIZE and WM_MOVE found below come
  // from MoveWindow.
  Log().clear();
  RECT rect;
  ASSERT_TRUE(GetWindowRect(hwnd, &rect));
  // The wizard's way of growing: keep left, top and width, change the height.
  MoveWindow(hwnd, rect.left + 50, rect.top, rect.right - rect.left, rect.bottom - rect.top + 60, TRUE);
  GetWindowRect(hwnd, &rect);
  // Left goes from 100 to 150 and the height from 240 to 300, while top stays 120 and the width
  // 320.
  EXPECT_EQ(rect.left, 150);
  EXPECT_EQ(rect.bottom - rect.top, 300);
  ASSERT_FALSE(LogOf(WM_SIZE).empty());
  // WM_SIZE packs the client width in the low word and the height in the high word. It equals the
  // whole window's size here, as this window has no frame.
  EXPECT_EQ(LogOf(WM_SIZE).back().lParam, MAKELPARAM(320, 300));
  ASSERT_FALSE(LogOf(WM_MOVE).empty());
  EXPECT_TRUE(PumpUntil([&] { return GeometryIs(hwnd, "Position: 150,120") && GeometryIs(hwnd, "320x300"); }));
  // Still where it was put once the display's own reports have come in: room for a move back
  // that must not come.
  PumpFor(std::chrono::milliseconds(200));
  GetWindowRect(hwnd, &rect);
  EXPECT_EQ(rect.left, 150);
  EXPECT_EQ(rect.bottom - rect.top, 300);
  // With no frame the client origin is the window's corner at 150,120, so the point 5,7 becomes
  // 155,127.
  POINT point{5, 7};
  ClientToScreen(hwnd, &point);
  EXPECT_EQ(point.x, 155);
  EXPECT_EQ(point.y, 127);
  DestroyWindow(hwnd);
}

// The window manager places a freshly mapped window itself; a hidden window shown
// again must come back where it was left.
TEST(Window, HiddenAndShownAgainComesBackWhereItWasLeft) {
  HWND hwnd = ShowTestWindow(100, 120, 320, 240);
  ASSERT_NE(hwnd, nullptr);
  MoveWindow(hwnd, 210, 90, 320, 240, TRUE);
  ASSERT_TRUE(PumpUntil([&] { return GeometryIs(hwnd, "Position: 210,90"); }));
  std::string xId = XIdOf(hwnd);
  // The second round shows that the position also survives a hide that follows an earlier hide and
  // show.
  for (int round = 0; round < 2; ++round) {
    ShowWindow(hwnd, SW_HIDE);
    // Waits until the display has really unmapped the window, so that the show that follows is a
    // fresh mapping and not a hide overtaken halfway.
    ASSERT_TRUE(PumpUntil([&] { return IsUnmapped(xId); }));
    ShowWindow(hwnd, SW_SHOW);
    EXPECT_TRUE(PumpUntil([&] { return GeometryIs(hwnd, "Position: 210,90"); }))
        << RunCommand("xdotool getwindowgeometry " + XIdOf(hwnd));
  }
  DestroyWindow(hwnd);
}

TEST(Window, SystemCommandsMinimiseRestoreAndClose) {
  HWND hwnd = ShowTestWindow(50, 50, 200, 150);
  ASSERT_NE(hwnd, nullptr);
  std::string xId = XIdOf(hwnd);
  // SendMessageA returns after the command is handled, so IsIconic can be asked at once; the state
  // property on the display needs polling.
  SendMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(hwnd));
  EXPECT_TRUE(PumpUntil([&] { return NetState(xId).find("_NET_WM_STATE_HIDDEN") != std::string::npos; }));
  EXPECT_EQ(LogOf(WM_SIZE).back().wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
  SendMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_TRUE(PumpUntil([&] { return NetState(xId).find("_NET_WM_STATE_HIDDEN") == std::string::npos; }));
  PumpFor(std::chrono::milliseconds(100));  // room for a late report of minimising that must not come
  EXPECT_FALSE(IsIconic(hwnd));
  Log().clear();
  SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(hwnd));
  std::vector<UINT> order;
  for (const Received& received : Log()) order.push_back(received.message);
  // The whole log is compared, so an extra message or a changed order fails too. It was cleared
  // just before the close command.
  EXPECT_EQ(order, (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(Window, TheWindowManagersCloseArrivesAsTheCloseSystemCommand) {
  HWND hwnd = ShowTestWindow(60, 60, 200, 150);
  ASSERT_NE(hwnd, nullptr);
  bool keepOpen = true;
  // The hook captures keepOpen by reference, so changing the variable later changes the answer
  // without installing a new hook. Returning true ends the handling of WM_CLOSE with result 0,
  // which keeps the window alive.
  hook = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
    *result = 0;
    return message == WM_CLOSE && keepOpen;  // a window may refuse to close
  };
  std::string xId = XIdOf(hwnd);
  // --sync waits until the window is active; without it the keys could go to another window.
  RunCommand("xdotool windowactivate --sync " + xId + " key alt+F4");
  ASSERT_TRUE(PumpUntil([] { return !LogOf(WM_CLOSE).empty(); }));
  ASSERT_FALSE(LogOf(WM_SYSCOMMAND).empty());
  // The system uses the low four bits of this wParam for itself, so they are masked off before
  // comparing.
  EXPECT_EQ(LogOf(WM_SYSCOMMAND).front().wParam & 0xFFF0, static_cast<WPARAM>(SC_CLOSE));
  EXPECT_TRUE(IsWindow(hwnd));
  keepOpen = false;
  RunCommand("xdotool windowactivate --sync " + xId + " key alt+F4");
  // This time WM_CLOSE passes through the hook and destroys the window, so the test needs no
  // DestroyWindow.
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));
}

TEST(Window, TopmostAndToolWindowsTellTheWindowManager) {
  HWND hwnd = ShowTestWindow(70, 70, 200, 150, WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  ASSERT_NE(hwnd, nullptr);
  std::string xId = XIdOf(hwnd);
  // Both properties are searched in one reading, so they must hold at the same moment.
  EXPECT_TRUE(PumpUntil([&] {
    std::string state = NetState(xId);
    return state.find("_NET_WM_STATE_ABOVE") != std::string::npos &&
           state.find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos;
  })) << NetState(xId);
  // The zeros for position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE; only the
  // stacking changes.
  SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(PumpUntil([&] { return NetState(xId).find("_NET_WM_STATE_ABOVE") == std::string::npos; }));
  EXPECT_EQ(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  DestroyWindow(hwnd);
}

TEST(Window, DestroyingAnOwnerDestroysWhatItOwnsFirst) {
  HWND owner = CreateWindowExA(0, RecordingClass(), "owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  HWND owned = CreateWindowExA(0, RecordingClass(), "owned", WS_POPUP, 0, 0, 50, 50, owner, nullptr, nullptr, nullptr);
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  // For a popup GetParent gives the owner, although the window is no child.
  EXPECT_EQ(GetParent(owned), owner);
  Log().clear();
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(owned));
  std::vector<HWND> destroyed;
  for (const Received& received : LogOf(WM_DESTROY)) destroyed.push_back(received.hwnd);
  // The log keeps the order of arrival, so this checks the sequence as well as the two handles.
  EXPECT_EQ(destroyed, (std::vector<HWND>{owned, owner}));
}

TEST(Monitors, TheScreenAndItsWorkAreaAreTheDisplays) {
  // These numbers tie the test to a display of 1280 by 800.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 800);
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.right - work.left, 1280);
  HWND hwnd = CreateWindowExA(0, RecordingClass(), "monitor", WS_POPUP, 100, 100, 50, 50, nullptr, nullptr, nullptr,
                              nullptr);
  MONITORINFO info{};
  // GetMonitorInfoA needs the size filled in beforehand and fails without it.
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info));
  EXPECT_EQ(info.rcMonitor.right, 1280);
  EXPECT_EQ(info.rcWork.bottom, work.bottom);
  EXPECT_EQ(info.dwFlags, static_cast<DWORD>(MONITORINFOF_PRIMARY));
  // The point lies far outside the display, and MONITOR_DEFAULTTONULL asks for null there instead
  // of the nearest monitor.
  EXPECT_EQ(MonitorFromPoint(POINT{5000, 5000}, MONITOR_DEFAULTTONULL), nullptr);
  DestroyWindow(hwnd);
}

}  // namespace
