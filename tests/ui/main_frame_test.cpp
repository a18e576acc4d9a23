// The wizard window under a real display, driven through its own operations and
// messages (the clicking end-to-end tests live in tests/e2e).
#include "wizard/main_frame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "accessible_tree/accessible_tree.h"
#include "fixed_wait/fixed_wait.h"
#include "product/chosen_directory.h"
#include "product/product_constants.h"
#include "support/local_services.h"
#include "support/temp_prefix.h"
#include "system/registration.h"
#include "toolkit/application.h"
#include "toolkit/container.h"
#include "toolkit/progress.h"
#include "winapi.h"
#include "wizard/window_style.h"

using engine::InstallStatus;

namespace wizard {
namespace {

using namespace std::chrono_literals;

// Runs the thread's messages until `done` holds or the time is up; `done` is asked
// after every message, so a state that the next message would end is still seen.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      Sleep(2);
    } else if (message.message != WM_QUIT) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  return true;
}

// Runs the thread's messages until none is waiting, so everything posted or sent so far
// has been handled; what a test then finds not to have happened did not happen in reply.
void Pump() {
  ASSERT_TRUE(PumpUntil([] {
    MSG message;
    return !PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
  }));
}

int Height(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return rect.bottom - rect.top;
}

std::string Contents(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Holds the install run in its fixed waits until released (at the latest when destroyed),
// so a test knows the run is still going on, and then lets it on without sleeping.
class HeldWaits {
 public:
  HeldWaits() {
    // The waiter keeps the gate alive: a run may still be leaving a wait after this object is gone.
    fixed_wait::ReplaceWaiter([gate = gate_](fixed_wait::Reason, DWORD) {
      std::unique_lock lock(gate->mutex);
      gate->opened.wait(lock, [&] { return gate->open; });
    });
  }
  ~HeldWaits() {
    Release();
    fixed_wait::ReplaceWaiter(nullptr);
  }
  HeldWaits(const HeldWaits&) = delete;
  HeldWaits& operator=(const HeldWaits&) = delete;

  void Release() {
    {
      std::lock_guard lock(gate_->mutex);
      gate_->open = true;
    }
    gate_->opened.notify_all();
  }

 private:
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
  };
  const std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

// A wizard as start-up makes it, in a fresh prefix; destroyed at the end unless it closed itself.
class Wizard : public testing::Test {
 protected:
  void SetUp() override { toolkit::SetInstanceHandle(GetModuleHandleA(nullptr)); }

  void Open() {
    frame_ = new MainFrame();
    window_ = frame_->Create(nullptr, "OvelstraSetup", kWindowStyle, 0, 0, 0, 0, 0);
    ASSERT_NE(window_, nullptr);
    ShowWindow(window_, SW_SHOW);
    Pump();
  }

  void TearDown() override {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    Pump();
  }

  toolkit::Control& Control(const char* name) {
    toolkit::Control* control = frame_->FindControl(name);
    EXPECT_NE(control, nullptr) << name;
    return *control;
  }
  void Click(const char* name) { frame_->HandleClick(&Control(name)); }
  int Page() { return dynamic_cast<toolkit::TabLayout&>(Control("wizard_setup_tab")).GetCurSel(); }
  int ProgressValue() { return dynamic_cast<toolkit::Progress&>(Control("slr_progress")).GetValue(); }

  testing_support::TempPrefix prefix_;
  MainFrame* frame_ = nullptr;
  HWND window_ = nullptr;
};

TEST_F(Wizard, ProposesTheDefaultOrThePreviousDirectory) {
  Open();
  EXPECT_EQ(Control("edit_dir").GetText(), "C:\\Program Files (x86)");
  EXPECT_EQ(Height(window_), kWindowHeight);
  DestroyWindow(window_);
  Pump();

  product::chosenDirectory = "D:\\Apps";
  ASSERT_TRUE(system_integration::RegisterInstallation(product::productVersion));
  Open();
  EXPECT_EQ(Control("edit_dir").GetText(), "D:\\Apps");
}

TEST_F(Wizard, PathAreaChangesTheHeightKeepingTheTopLeftCorner) {
  Open();
  RECT before;
  GetWindowRect(window_, &before);
  Click("btn_show_more");
  EXPECT_EQ(Height(window_), kWindowHeight + kPathAreaHeight);
  EXPECT_TRUE(Control("more_config_info").IsVisible());
  EXPECT_FALSE(Control("btn_show_more").IsVisible());
  Click("btn_hide_more");
  EXPECT_EQ(Height(window_), kWindowHeight);
  EXPECT_FALSE(Control("more_config_info").IsVisible());
  EXPECT_TRUE(Control("btn_show_more").IsVisible());
  RECT after;
  GetWindowRect(window_, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - after.left, 656);
}

// The names of the controls that act and can be seen, as the window describes itself to
// assistive technology.
std::vector<std::string> ActingControlNames(HWND window) {
  AccessibleTree tree;
  EXPECT_NE(SendMessageA(window, WM_GETOBJECT, reinterpret_cast<WPARAM>(&tree), kAccessibleTreeObjectId), 0);
  std::vector<std::string> names;
  for (const AccessibleElement& element : tree) {
    if ((element.state & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_OFFSCREEN)) == STATE_SYSTEM_FOCUSABLE) {
      names.push_back(element.name);
    }
  }
  return names;
}

TEST_F(Wizard, EveryControlThatActsIsNamedOnEveryPageAndInEverySmallWindow) {
  using Names = std::vector<std::string>;
  Open();
  EXPECT_EQ(ActingControlNames(window_),
            (Names{"Minimize", "Close", "INSTALL", "License Agreement", "Customize Installation"}));
  Click("btn_show_more");
  EXPECT_EQ(ActingControlNames(window_), (Names{"Minimize", "Close", "INSTALL", "License Agreement",
                                                "Customize Installation", "Installation Path", "Browse\u2026"}));
  auto& pages = dynamic_cast<toolkit::TabLayout&>(Control("wizard_setup_tab"));
  pages.SelectItem(1);
  EXPECT_EQ(ActingControlNames(window_), (Names{"Minimize", "Close", "HIDE"}));
  pages.SelectItem(2);
  EXPECT_EQ(ActingControlNames(window_), (Names{"Minimize", "Close", "Start Now"}));

  const std::pair<SmallWindow*, Names> smallWindows[] = {
      {&TheSmallWindow(SmallWindowKind::ExitConfirmation), {"Close", "yes", "cancel"}},
      {&TheSmallWindow(SmallWindowKind::PathWarning), {"Close", "ok"}},
      {&TheSmallWindow(SmallWindowKind::Licence), {"Close"}},
      {&TheSmallWindow(SmallWindowKind::PrivacyPolicy), {"Close"}},
  };
  for (const auto& [window, names] : smallWindows) {
    window->Open();
    EXPECT_EQ(ActingControlNames(window->GetHWND()), names);
    SendMessageA(window->GetHWND(), WM_CLOSE, 0, 0);
  }
  Pump();
}

// Through the toolkit's own message loop, where Return and Escape meet the windows' filters.
TEST_F(Wizard, EscapeClosesNeitherTheWizardNorTheConfirmation) {
  Open();
  Click("btn_close");
  const HWND confirmation = TheSmallWindow(SmallWindowKind::ExitConfirmation).GetHWND();
  PostMessageA(window_, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageA(confirmation, WM_KEYDOWN, VK_ESCAPE, 0);
  PostQuitMessage(0);
  toolkit::MessageLoop();
  Pump();
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_TRUE(IsWindowVisible(confirmation));
  EXPECT_FALSE(Control("btn_close").IsEnabled()) << "no answer was reported";
  SendMessageA(confirmation, WM_CLOSE, 0, 0);
}

TEST_F(Wizard, RefusedDirectoryShowsTheSamePathWarningAgain) {
  Open();
  Control("edit_dir").SetText("C:\\Nowhere");
  Click("btn_install");
  const HWND warning = TheSmallWindow(SmallWindowKind::PathWarning).GetHWND();
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(IsWindowVisible(warning));
  EXPECT_EQ(Page(), kConfigurationPage);
  EXPECT_FALSE(std::filesystem::exists(prefix_.Host("C:\\Nowhere")));

  SendMessageA(warning, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(warning));
  std::filesystem::create_directories(prefix_.Host("C:\\Locked\\Ovelstra\\.lifile"));
  Control("edit_dir").SetText("C:\\Locked");
  Click("btn_install");
  EXPECT_EQ(TheSmallWindow(SmallWindowKind::PathWarning).GetHWND(), warning);
  EXPECT_TRUE(IsWindowVisible(warning));
  EXPECT_EQ(Control("edit_dir").GetText(), "C:\\Locked");
}

TEST_F(Wizard, SmallWindowClosedByTheSystemAnswersNoAndOpensAgain) {
  Open();
  Click("btn_close");
  EXPECT_FALSE(Control("btn_close").IsEnabled());
  const HWND confirmation = TheSmallWindow(SmallWindowKind::ExitConfirmation).GetHWND();
  ASSERT_NE(confirmation, nullptr);
  EXPECT_TRUE(IsWindowVisible(confirmation));

  SendMessageA(confirmation, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(confirmation));
  EXPECT_FALSE(IsWindowVisible(confirmation));
  EXPECT_TRUE(Control("btn_close").IsEnabled());
  EXPECT_TRUE(IsWindow(window_));

  Click("btn_EULA");
  EXPECT_FALSE(Control("btn_EULA").IsEnabled());
  SendMessageA(TheSmallWindow(SmallWindowKind::Licence).GetHWND(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(Control("btn_EULA").IsEnabled());

  Click("btn_close");
  EXPECT_EQ(TheSmallWindow(SmallWindowKind::ExitConfirmation).GetHWND(), confirmation);
  EXPECT_TRUE(IsWindowVisible(confirmation));
  SendMessageA(confirmation, WM_CLOSE, 0, 0);
}

TEST_F(Wizard, StatusesMoveTheProgressAndSuccessShowsTheFinishPage) {
  Open();
  int before = 0;
  for (InstallStatus stage : {InstallStatus::QueryingVersion, InstallStatus::Downloading, InstallStatus::Extracting,
                              InstallStatus::CreatingShortcut, InstallStatus::Registering}) {
    frame_->ShowInstallStatus(stage);
    EXPECT_GT(ProgressValue(), before) << static_cast<int>(stage);
    EXPECT_EQ(Control("progress_tip").GetText(), std::to_string(ProgressValue()) + "%") << static_cast<int>(stage);
    before = ProgressValue();
  }
  frame_->ShowInstallProgress(42);
  EXPECT_EQ(Control("progress_tip").GetText(), "42%");

  frame_->ShowInstallStatus(InstallStatus::Succeeded);
  Pump();
  EXPECT_EQ(Page(), kFinishPage);
  EXPECT_EQ(Height(window_), kFinishPageHeight);
  EXPECT_TRUE(Control("btn_close").IsVisible());
  EXPECT_TRUE(Control("btn_min").IsVisible());
  EXPECT_EQ(Control("progress_tip").GetText(), "42%");
}

TEST_F(Wizard, SlideshowAlternatesOnItsOwnTimerOnly) {
  Open();
  toolkit::Control& picture = Control("progress_png");
  const std::string before = picture.GetBkImage();
  frame_->AdvanceSlideshow(1);
  EXPECT_EQ(picture.GetBkImage(), before);
  frame_->AdvanceSlideshow(kSlideshowTimerId);
  EXPECT_EQ(picture.GetBkImage(), "file='bg1.jpg'");
  frame_->AdvanceSlideshow(kSlideshowTimerId);
  EXPECT_EQ(picture.GetBkImage(), "file='bg0.jpg'");
}

// Presses a button of a window as assistive technology does: by its default action.
void PressButton(HWND window, const std::string& name) {
  AccessibleTree tree;
  SendMessageA(window, WM_GETOBJECT, reinterpret_cast<WPARAM>(&tree), kAccessibleTreeObjectId);
  for (const AccessibleElement& element : tree) {
    if (element.name == name) {
      PostMessageA(window, kAccessibleDefaultActionMessage, static_cast<WPARAM>(element.childId), 0);
      return;
    }
  }
  ADD_FAILURE() << "no button " << name;
}

// The whole way of a failing install: the version service names the primary mirror
// and no mirror answers, so the run ends in a download failure. The run's fixed waits
// are held until released, so the run is known to go on; the registered browser
// records what it is asked to open.
class FailingInstall : public Wizard {
 protected:
  void SetUp() override {
    Wizard::SetUp();
    ASSERT_TRUE(services_.ready());
    RecordBrowserStarts();
  }
  void TearDown() override {
    waits_.Release();
    Wizard::TearDown();
  }

  void RecordBrowserStarts() {
    HKEY command = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &command, nullptr),
              0);
    const std::string recorder = "Z:\\bin\\sh -c \"echo $0 >> " + opened_ + "\" \"%1\"";
    RegSetValueExA(command, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(recorder.c_str()),
                   static_cast<DWORD>(recorder.size() + 1));
    RegCloseKey(command);
  }
  std::string BrowserStarts() { return Contents(opened_); }

  HWND Confirmation() { return TheSmallWindow(SmallWindowKind::ExitConfirmation).GetHWND(); }

  static std::string RefusingMirrors() {
    const std::string refused = "{\"mode\":\"refused\"}";
    return "{\"version\":{\"mode\":\"answer\",\"body\":" +
           testing_support::JsonString("{\"code\":0,\"durl\":\"" + endpoints::PrimaryMirrorUrl() + "\"}") +
           "},\"mirror1\":" + refused + ",\"mirror2\":" + refused + ",\"mirror3\":" + refused + "}";
  }

  testing_support::LocalServices services_{RefusingMirrors()};
  const testing_support::TempDirectory record_;
  const std::string opened_ = record_.path() + "/opened";
  HeldWaits waits_;
};

// The system's close during the run asks first, once however often it comes; "cancel"
// leaves the run going. Its failure is shown, and after that the system's close closes.
TEST_F(FailingInstall, SystemCloseAsksDuringTheRunAndClosesOnceTheFailureIsShown) {
  Open();
  Click("btn_show_more");
  Control("edit_dir").SetText("C:\\Program Files (x86)");
  Click("btn_install");
  EXPECT_EQ(Page(), kProgressPage);
  EXPECT_EQ(Height(window_), kWindowHeight);
  EXPECT_FALSE(Control("btn_close").IsVisible());
  EXPECT_EQ(Control("progress_tip").GetText(), "Start initial download \u2026\u2026");
  EXPECT_EQ(Contents(prefix_.Host("C:\\Program Files (x86)\\Ovelstra\\.lifile")), "09");

  PostMessageA(window_, WM_CLOSE, 0, 0);
  PostMessageA(window_, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_TRUE(IsWindowVisible(window_)) << "closed while installing";
  ASSERT_NE(Confirmation(), nullptr);
  EXPECT_TRUE(IsWindowVisible(Confirmation()));
  EXPECT_FALSE(Control("btn_close").IsEnabled());

  PressButton(Confirmation(), "cancel");
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(Confirmation()); }));
  Pump();
  EXPECT_TRUE(IsWindowVisible(window_));
  EXPECT_TRUE(Control("btn_close").IsEnabled());
  EXPECT_EQ(Page(), kProgressPage);
  waits_.Release();

  ASSERT_TRUE(PumpUntil([&] { return Control("progress_tip").GetText() == "download error"; }, 60s));
  EXPECT_EQ(ProgressValue(), 5);
  EXPECT_EQ(Page(), kProgressPage);
  PostMessageA(window_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window_); }, 30s));
  EXPECT_FALSE(IsWindowVisible(Confirmation())) << "asked again after the run had ended";
  EXPECT_TRUE(PumpUntil([&] { return !BrowserStarts().empty(); }));
  EXPECT_EQ(BrowserStarts(), endpoints::DownloadGuideUrl() + "\n");
  EXPECT_EQ(services_.RequestsTo("report").size(), 2u) << "the run had ended before the window closed";
}

// A confirmation opened before the install stays open through its start; "yes" then
// takes both windows away at once, while the run is still held, and the wizard closes
// only once the run has returned. The run's end is never shown.
TEST_F(FailingInstall, YesDuringTheRunTakesTheWindowAwayAtOnceAndClosesWhenTheRunReturns) {
  Open();
  Click("btn_close");
  Click("btn_install");
  ASSERT_EQ(Page(), kProgressPage);
  ASSERT_TRUE(IsWindowVisible(Confirmation()));

  PressButton(Confirmation(), "yes");
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(window_); }));
  EXPECT_TRUE(IsWindow(window_)) << "closed before the run returned";
  EXPECT_FALSE(IsWindowVisible(Confirmation()));
  PostMessageA(window_, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(IsWindowVisible(Confirmation())) << "a close while leaving asked again";
  EXPECT_FALSE(IsWindowVisible(window_));
  waits_.Release();

  // The text shown last while the window still existed.
  std::string lastTip;
  EXPECT_TRUE(PumpUntil(
      [&] {
        if (!IsWindow(window_)) return true;
        lastTip = Control("progress_tip").GetText();
        return false;
      },
      60s));
  EXPECT_NE(lastTip, "download error") << "the end of a run the user left was shown";
  // The start report may have been cut short by the leaving; the end report always goes out.
  const auto reports = services_.RequestsTo("report");
  ASSERT_FALSE(reports.empty()) << "the window closed before the run had ended";
  EXPECT_EQ(reports.back().path, "/install_end");
  EXPECT_NE(reports.back().body.find("error=cancelled by user"), std::string::npos) << reports.back().body;
  EXPECT_EQ(BrowserStarts(), "") << "the download guide opened for a run the user left";
}

}  // namespace
}  // namespace wizard
