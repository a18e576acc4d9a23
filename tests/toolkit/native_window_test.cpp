// Windows on a display: built from the executable's resource, sized and
// centred, presented, clicked, typed into, closed, and the error box of a
// layout that cannot be built. Run by xvfb_session.sh with openbox.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/container.h"
#include "toolkit/rich_edit.h"
#include "toolkit/skin_package.h"
#include "toolkit/window_impl_base.h"

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the timer that drives RunUntil apart from timers a test sets, so it never ends up in the
// recorded ids.
constexpr UINT_PTR kPumpTimer = 0x7001;

class TestWindow : public toolkit::WindowImplBase {
 public:
  TestWindow(std::string layout, toolkit::ResourceKind kind) : layout_(std::move(layout)), kind_(kind) {}

  std::vector<std::string> clicks;
  std::vector<UINT> timers;  // WM_TIMER ids, as the window saw them before the toolkit
  WPARAM closeResult = 0;
  int inits = 0;
  bool finished = false;
  bool swallowEscape = false;  // answer Escape without closing

  // Runs the message loop until `done` holds or `limit` has passed.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    done_ = done;
    deadline_ = Clock::now() + limit;
    // The loop sleeps while no message arrives, so a tick every 10 ms makes sure the condition and
    // the deadline are looked at. With the window already gone there is no timer, and the loop
    // ends on the quit that OnFinalMessage posted.
    if (GetHWND()) SetTimer(GetHWND(), kPumpTimer, 10, nullptr);
    toolkit::MessageLoop();
    // The window may have been destroyed inside the loop, so the handle is asked for again.
    if (GetHWND()) KillTimer(GetHWND(), kPumpTimer);
    // Asks the condition once more, so the result says whether it holds and not how the loop came
    // to end.
    return done();
  }

 protected:
  LPCSTR GetWindowClassName() const override { return "TOOLKIT_TEST_WINDOW"; }
  std::string GetLayoutFile() const override { return layout_; }
  toolkit::ResourceKind GetResourceKind() const override { return kind_; }
  int GetResourceId() const override { return 151; }
  void InitWindow() override { ++inits; }
  void Notify(const toolkit::Notification& n) override {
    if (n.type == "click") clicks.push_back(n.sender->GetName());
  }
  std::optional<LRESULT> ResponseDefaultKeyEvent(WPARAM key) override {
    if (swallowEscape && key == VK_ESCAPE) return std::nullopt;
    return WindowImplBase::ResponseDefaultKeyEvent(key);
  }
  // Ticks of the pump timer are answered here and go no further. Everything else is only noted
  // down and returned as nullopt, so the toolkit handles it as usual.
  std::optional<LRESULT> HandleCustomMessage(UINT message, WPARAM wParam, LPARAM) override {
    if (message == WM_TIMER && wParam == kPumpTimer) {
      // Ends the loop from inside a message, as RunUntil cannot look at the condition while the
      // loop is running.
      if (done_() || Clock::now() > deadline_) PostQuitMessage(0);
      return 0;
    }
    if (message == WM_TIMER) timers.push_back(static_cast<UINT>(wParam));
    // WM_CLOSE carries the close result in wParam, so Close(7) arrives here as 7.
    if (message == WM_CLOSE) closeResult = wParam;
    return std::nullopt;
  }
  // Posting the quit here ends a running loop at once. The pump timer cannot do it any more,
  // because it goes away with its window.
  void OnFinalMessage(HWND hwnd) override {
    WindowImplBase::OnFinalMessage(hwnd);
    finished = true;
    PostQuitMessage(0);
  }

 private:
  std::string layout_;
  toolkit::ResourceKind kind_;
  // Starts out as a real function, since calling an empty std::function throws.
  std::function<bool()> done_ = [] { return true; };
  Clock::time_point deadline_;
};

constexpr DWORD kWizardStyle = 0x96C80000;  // popup, caption, system menu, clip children and siblings, visible

RECT WindowRect(HWND hwnd) {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  return rect;
}

// Blocks until the command ends. Window messages it causes are handled only when a message loop
// runs afterwards.
int Shell(const std::string& command) { return std::system(command.c_str()); }

// The client area's pixels: what the window shows (`hwnd`), or a whole painting of `content`.
std::vector<std::uint32_t> ShownPixels(HWND hwnd, int width, int height) {
  BITMAPINFO info{};
  // The negative height asks for rows from the top down, the order PaintedPixels uses. At 32 bits
  // a pixel the rows have no padding, so both can be compared as plain arrays.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC windowDc = GetDC(hwnd);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(windowDc);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
  const auto* first = static_cast<const std::uint32_t*>(bits);
  // The pixels live in the bitmap's memory, so they are copied out before the bitmap is deleted.
  std::vector<std::uint32_t> pixels(first, first + static_cast<std::size_t>(width) * height);
  // A bitmap must not be deleted while selected into a device context, so the previous one goes
  // back first.
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(bitmap);
  ReleaseDC(hwnd, windowDc);
  return pixels;
}

// Paints the whole content into memory without any window, giving the picture that the pixels on
// the display are compared with.
std::vector<std::uint32_t> PaintedPixels(toolkit::WindowContent& content, int width, int height) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  content.Paint(toolkit::PixelBuffer{pixels.data(), width, height, width * 4, 1});
  return pixels;
}

// Takes display coordinates, so callers add the window's corner. The --sync option holds the click
// back until the pointer has moved.
void ClickAt(int x, int y) { Shell("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1"); }

class NativeWindow : public ::testing::Test {
 protected:
  // Runs once before the first window of the suite is created, so every test here starts with the
  // handle set.
  static void SetUpTestSuite() { toolkit::SetInstanceHandle(GetModuleHandleA(nullptr)); }
};

TEST_F(NativeWindow, TheMainLayoutComesFromTheResourceAndSizesCentresAndPaintsTheWindow) {
  TestWindow window("install.xml", toolkit::ResourceKind::kExecutableResource);
  HWND hwnd = window.Create(nullptr, "OvelstraSetup", kWizardStyle, 0, 0, 0, 0, 0);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_TRUE(toolkit::HasSkinPackage());
  EXPECT_EQ(window.inits, 1);
  LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  // The caption is in the style passed to Create, so the window has to take it out itself while
  // keeping the clip and system menu bits.
  EXPECT_EQ(style & WS_CAPTION, 0);
  EXPECT_EQ(style & (WS_CLIPCHILDREN | WS_CLIPSIBLINGS), WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  EXPECT_NE(style & WS_SYSMENU, 0);
  RECT rect = WindowRect(hwnd);
  // Create was given zero for width and height, so 656 x 415 comes from the layout.
  EXPECT_EQ(rect.right - rect.left, 656);
  EXPECT_EQ(rect.bottom - rect.top, 415);

  window.CenterWindow();
  window.ShowWindow(true);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
  rect = WindowRect(hwnd);
  const RECT& work = monitor.rcWork;
  // The gaps may differ by one when the spare room is odd: a work area 800 high leaves 385 around
  // a window of 415, split into 192 and 193.
  EXPECT_NEAR(rect.left - work.left, work.right - rect.right, 1);
  EXPECT_NEAR(rect.top - work.top, work.bottom - rect.bottom, 1);

  // The window's own handler sees the timer before the toolkit does.
  SetTimer(hwnd, 2019, 20, nullptr);
  window.RunUntil([&] { return !window.timers.empty(); });
  // Stopped before the close part, so no further ticks of it arrive there.
  KillTimer(hwnd, 2019);
  ASSERT_FALSE(window.timers.empty());
  EXPECT_EQ(window.timers.front(), 2019u);

  window.Close(7);
  // The final message sets the flag, so this waits for the complete end of the window and not just
  // for the request to close.
  EXPECT_TRUE(window.RunUntil([&] { return window.finished; }));
  EXPECT_EQ(window.closeResult, 7u);
  EXPECT_FALSE(IsWindow(hwnd));
  window.Close(8);  // no window: nothing happens
}

// Shows the wizard's window with its path area, whose field's native window follows the
// first frame; null when the window cannot be made.
HWND ShowWithPathArea(TestWindow& window) {
  HWND hwnd = window.Create(nullptr, "OvelstraSetup", kWizardStyle, 0, 0, 0, 0, 0);
  if (!hwnd) return nullptr;
  RECT rect = WindowRect(hwnd);
  // Makes the window 475 high where the layout asks for 415; the extra 60 rows bring the path area
  // into view.
  MoveWindow(hwnd, rect.left, rect.top, 656, 475, TRUE);
  window.ShowWindow(true);
  // The edit window is the first child to appear. If it does not come within the time limit the
  // handle is returned all the same, so callers look for the child themselves.
  window.RunUntil([&] { return GetWindow(hwnd, GW_CHILD) != nullptr; });
  return hwnd;
}

TEST_F(NativeWindow, TheEditFieldIsANativeEntryWhoseTextFollowsBothWays) {
  TestWindow window("install.xml", toolkit::ResourceKind::kExecutableResource);
  HWND hwnd = ShowWithPathArea(window);
  ASSERT_NE(hwnd, nullptr);
  toolkit::Control* field = window.FindControl("edit_dir");
  ASSERT_NE(field, nullptr);
  HWND edit = GetWindow(hwnd, GW_CHILD);
  ASSERT_NE(edit, nullptr);
  char className[16] = {};
  GetClassNameA(edit, className, sizeof className);
  EXPECT_STREQ(className, "EDIT");

  // The native text is read straight after this call without running the loop, so the control has
  // to pass its text on at once.
  field->SetText("C:\\Program Files (x86)");
  char text[256] = {};
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "C:\\Program Files (x86)");

  SetWindowTextA(edit, "D:\\Apps");
  // In this direction the change is awaited by running the message loop until the control has
  // taken it over.
  window.RunUntil([&] { return field->GetText() == "D:\\Apps"; });
  EXPECT_EQ(field->GetText(), "D:\\Apps");
  DestroyWindow(hwnd);
  // Destroying the window leads to a posted quit. This run uses it up, so it cannot end the first
  // loop of the next test early.
  window.RunUntil([&] { return window.finished; });
}

// A native field's change reaches its own control, whichever windows and fields exist
// besides it or were there before.
TEST_F(NativeWindow, EachNativeFieldChangesItsOwnControlAsWindowsAndFieldsComeAndGo) {
  // Held by pointer so that it can be destroyed halfway through, while the second window goes on
  // working.
  auto first = std::make_unique<TestWindow>("install.xml", toolkit::ResourceKind::kExecutableResource);
  TestWindow second("install.xml", toolkit::ResourceKind::kExecutableResource);
  for (TestWindow* window : {first.get(), &second}) {
    ASSERT_NE(window->Create(nullptr, "OvelstraSetup", kWizardStyle, 0, 0, 0, 0, 0), nullptr);
    window->ShowWindow(true);
  }
  auto* firstField = first->FindControlAs<toolkit::RichEdit>("edit_dir");
  auto* secondField = second.FindControlAs<toolkit::RichEdit>("edit_dir");
  ASSERT_TRUE(firstField && secondField);
  auto* root = dynamic_cast<toolkit::Container*>(second.Content().Root());
  ASSERT_NE(root, nullptr);
  auto added = std::make_unique<toolkit::RichEdit>();
  added->SetAttribute("float", "true");
  added->SetAttribute("pos", "10,10,200,30");
  // The plain pointer is taken before the move, because the container owns the control afterwards
  // and the unique_ptr is empty.
  toolkit::RichEdit* addedField = added.get();
  root->Add(std::move(added));
  // The message loop serves both windows, so running it through the second also creates the field
  // of the first.
  second.RunUntil([&] {
    return firstField->NativeEdit() && secondField->NativeEdit() && addedField->NativeEdit();
  });
  ASSERT_TRUE(firstField->NativeEdit() && secondField->NativeEdit() && addedField->NativeEdit());

  // Both windows show the same layout and have a field of the same name, so the second's text is
  // kept to prove that the first's change did not land there.
  const std::string secondBefore = secondField->GetText();
  SetWindowTextA(firstField->NativeEdit(), "first");
  second.RunUntil([&] { return firstField->GetText() == "first"; });
  EXPECT_EQ(firstField->GetText(), "first");
  EXPECT_EQ(secondField->GetText(), secondBefore);
  first->Close();
  second.RunUntil([&] { return first->finished; });
  ASSERT_TRUE(first->finished);
  // Destroyed only after its final message, since until then messages could still be delivered to
  // the object.
  first.reset();

  // Both texts are set before the loop runs, so two fields of one window have changes waiting
  // together and a mix-up would show in the checks.
  SetWindowTextA(secondField->NativeEdit(), "second");
  SetWindowTextA(addedField->NativeEdit(), "added");
  second.RunUntil([&] { return secondField->GetText() == "second" && addedField->GetText() == "added"; });
  EXPECT_EQ(secondField->GetText(), "second");
  EXPECT_EQ(addedField->GetText(), "added");
  DestroyWindow(second.GetHWND());
  second.RunUntil([&] { return second.finished; });
}

TEST_F(NativeWindow, ASmallWindowTakesItsLayoutSizeAndAnswersClicksAndEscape) {
  TestWindow window("msgBox.xml", toolkit::ResourceKind::kLoadedPackage);
  // No position or size is passed, so the 330 x 180 checked below comes from the layout.
  HWND hwnd = window.Create(nullptr, "SmartMessageBox", kWizardStyle, WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  ASSERT_NE(hwnd, nullptr);
  RECT rect = WindowRect(hwnd);
  EXPECT_EQ(rect.right - rect.left, 330);
  EXPECT_EQ(rect.bottom - rect.top, 180);
  window.CenterWindow();
  window.ShowWindow(true);
  // Read again after centring, as the clicks below need the window's final place on the display.
  rect = WindowRect(hwnd);
  window.RunUntil([&] { return IsWindowVisible(hwnd) != FALSE; });

  toolkit::Control* cancel = window.FindControl("btn_cancel");
  ASSERT_NE(cancel, nullptr);
  toolkit::Rect pos = cancel->GetPos();
  // The display maps the window in its own time: click again until it answers.
  for (int attempt = 0; attempt < 5 && window.clicks.empty(); ++attempt) {
    // The control's position is relative to the window, so the window's corner is added, plus 10
    // pixels to land inside the button.
    ClickAt(rect.left + pos.left + 10, rect.top + pos.top + 10);
    window.RunUntil([&] { return !window.clicks.empty(); }, std::chrono::seconds(1));
  }
  ASSERT_FALSE(window.clicks.empty());
  EXPECT_EQ(window.clicks.front(), "btn_cancel");

  window.swallowEscape = true;
  PostMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
  // The condition never holds, so this simply handles messages for 200 ms, enough for the key to
  // be seen. The window must still be there afterwards.
  window.RunUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_TRUE(IsWindow(hwnd));
  window.swallowEscape = false;
  PostMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(window.RunUntil([&] { return window.finished; }));
  // Escape closes with the same result as a cancel, which is what the code waiting on such a
  // window gets to see.
  EXPECT_EQ(window.closeResult, static_cast<WPARAM>(IDCANCEL));
}

TEST_F(NativeWindow, AChangedControlIsPaintedAloneAndTheWindowStillMatchesAWholePainting) {
  TestWindow window("install.xml", toolkit::ResourceKind::kExecutableResource);
  HWND hwnd = window.Create(nullptr, "OvelstraSetup", kWizardStyle, 0, 0, 0, 0, 0);
  ASSERT_NE(hwnd, nullptr);
  window.ShowWindow(true);
  // GetUpdateRect returns FALSE once nothing is waiting to be painted. The last argument keeps the
  // question from erasing the background.
  auto painted = [&] { return GetUpdateRect(hwnd, nullptr, FALSE) == FALSE; };
  ASSERT_TRUE(window.RunUntil(painted));

  toolkit::Control* close = window.FindControl("btn_close");
  ASSERT_NE(close, nullptr);
  close->SetText("x");
  RECT update{};
  // Has to be read before the loop runs again, because painting clears the update area. It must
  // equal the button's rectangle exactly: larger means too much is repainted, smaller leaves old
  // pixels standing.
  ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
  const toolkit::Rect& place = close->GetPos();
  const RECT expected{place.left, place.top, place.right, place.bottom};
  EXPECT_TRUE(EqualRect(&expected, &update))
      << update.left << "," << update.top << "," << update.right << "," << update.bottom;
  ASSERT_TRUE(window.RunUntil(painted));
  // After the partial painting the display must equal a complete one, so a control painted alone
  // may not lose what lies behind it or touch its surroundings.
  EXPECT_EQ(ShownPixels(hwnd, 656, 415), PaintedPixels(window.Content(), 656, 415));

  DestroyWindow(hwnd);
  window.RunUntil([&] { return window.finished; });
}

// The stand-in's scale stays what it is, so this shows the move to the suggested place, a new
// painting and the native field kept over its control; the new scale itself shows under Wine.
TEST_F(NativeWindow, AScaleChangeMovesTheWindowWhereSuggestedAndPaintsAndPlacesTheFieldAgain) {
  TestWindow window("install.xml", toolkit::ResourceKind::kExecutableResource);
  HWND hwnd = ShowWithPathArea(window);
  ASSERT_NE(hwnd, nullptr);
  HWND edit = GetWindow(hwnd, GW_CHILD);
  ASSERT_NE(edit, nullptr);
  // Measures the field from the window's corner, so the value stays equal when both move together.
  auto fieldInWindow = [&] {
    RECT field = WindowRect(edit), frame = WindowRect(hwnd);
    OffsetRect(&field, -frame.left, -frame.top);
    return field;
  };
  const RECT fieldBefore = fieldInWindow();

  RECT rect = WindowRect(hwnd);
  // Moved 40 right and 30 down with the size unchanged, so the layout and the expected pixels stay
  // the same.
  RECT suggested{rect.left + 40, rect.top + 30, rect.left + 40 + 656, rect.top + 30 + 475};
  // SendMessage returns only after the message is handled, so the pointer to the local rectangle
  // stays valid and the new place can be read right away.
  SendMessageA(hwnd, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
  rect = WindowRect(hwnd);
  EXPECT_TRUE(EqualRect(&rect, &suggested)) << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
  ASSERT_TRUE(window.RunUntil([&] { return GetUpdateRect(hwnd, nullptr, FALSE) == FALSE; }));
  EXPECT_EQ(ShownPixels(hwnd, 656, 475), PaintedPixels(window.Content(), 656, 475));
  const RECT fieldAfter = fieldInWindow();
  EXPECT_TRUE(EqualRect(&fieldBefore, &fieldAfter));
  EXPECT_TRUE(IsWindowVisible(edit));

  DestroyWindow(hwnd);
  window.RunUntil([&] { return window.finished; });
}

TEST_F(NativeWindow, MinimiseSendsTheSystemCommand) {
  TestWindow window("pathmsgbox.xml", toolkit::ResourceKind::kLoadedPackage);
  HWND hwnd = window.Create(nullptr, "PathMessageBox", kWizardStyle, WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW);
  ASSERT_NE(hwnd, nullptr);
  RECT rect = WindowRect(hwnd);
  EXPECT_EQ(rect.right - rect.left, 430);
  EXPECT_EQ(rect.bottom - rect.top, 200);
  window.ShowWindow(true);
  // Gives the display 100 ms to show the window before it is asked to minimise it.
  window.RunUntil([] { return false; }, std::chrono::milliseconds(100));
  window.Minimize();
  // Waits, because the window becomes an icon some time after the command and not within the call.
  EXPECT_TRUE(window.RunUntil([&] { return IsIconic(hwnd) != FALSE; }));
  window.ShowWindow(false);
  EXPECT_FALSE(IsWindowVisible(hwnd));
  DestroyWindow(hwnd);
  window.RunUntil([&] { return window.finished; });
}

// Runs the broken-layout program, answers its error box and returns its exit
// code (-1 when it had to be killed).
int RunBrokenLayoutWindow() {
  pid_t child = fork();
  if (child == 0) {
    // Returns only on failure. The child then leaves through _exit, without running the exit
    // handlers it shares with the test program, and 127 cannot be mistaken for the expected 1.
    execl(BROKEN_LAYOUT_WINDOW, BROKEN_LAYOUT_WINDOW, static_cast<char*>(nullptr));
    _exit(127);
  }
  // Waits up to 10 seconds for a visible window with exactly this title, then activates it so that
  // Return goes there.
  Shell("id=$(timeout 10 xdotool search --sync --onlyvisible --name '^Duilib$' | head -n 1) && "
        "xdotool windowactivate --sync \"$id\" key Return");
  int status = 0;
  auto deadline = Clock::now() + std::chrono::seconds(10);
  // Asks without blocking, so the deadline is still looked at while the child is running.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(child, SIGKILL);
      // Collects the killed child, which would otherwise remain as a zombie.
      waitpid(child, &status, 0);
      return -1;
    }
    // With no descriptors to watch, this is only a 10 ms pause between checks.
    poll(nullptr, 0, 10);
  }
  // A child ended by a signal also gives -1, so only a normal exit can deliver the expected code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BrokenLayout, ShowsTheErrorBoxAndEndsWithCodeOne) {
  // The box is answered by pressing Return in a window titled "Duilib"; a
  // process that never showed it would be killed at the deadline instead.
  EXPECT_EQ(RunBrokenLayoutWindow(), 1);
}

}  // namespace
