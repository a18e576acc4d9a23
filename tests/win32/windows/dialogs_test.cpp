#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "desktop.h"
#include "support/temp_prefix.h"

namespace {

using namespace windows_testing;

// The X window of a dialog with this title, once it is shown (waits up to ten seconds).
std::string DialogWindow(const std::string& title) {
  std::string id = RunCommand("timeout 10 xdotool search --sync --onlyvisible --name '^" + title + "$' | head -n 1");
  return id.substr(0, id.find('\n'));
}

// Answers a dialog from another thread, as a user would, with shell commands run once it
// is shown and active. A dialog that has not returned five seconds after the answer is
// closed with Escape, so that a failed answer cannot hang the test.
class Answer {
 public:
  Answer(const std::string& title, const std::string& commands)
      : thread_([this, title, commands] {
          const std::string id = DialogWindow(title);
          RunCommand("xdotool windowactivate --sync " + id + "; " + commands);
          for (int checked = 0; checked < 100 && !returned_; ++checked) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
          if (!returned_) RunCommand("xdotool windowactivate --sync " + id + " key Escape");
        }) {}

  ~Answer() {
    if (thread_.joinable()) DialogReturned();
  }

  // Once the dialog has returned: ends the answering thread.
  void DialogReturned() {
    returned_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> returned_{false};
  std::thread thread_;
};

TEST(MessageBox, IsAnsweredWhileOtherWindowsKeepGettingTheirMessages) {
  HWND owner = ShowTestWindow(100, 100, 300, 200);
  ASSERT_NE(owner, nullptr);
  SetTimer(owner, 5, 30, nullptr);
  bool ownerDisabledMeanwhile = false;
  hook = [&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) {
    if (message == WM_TIMER) ownerDisabledMeanwhile = !IsWindowEnabled(hwnd);
    return false;
  };
  Answer answer("Duilib", "xdotool key Return");
  int result = MessageBoxA(owner, "加载资源文件失败", "Duilib", MB_OK | MB_ICONERROR);
  answer.DialogReturned();
  EXPECT_EQ(result, IDOK);
  EXPECT_FALSE(LogOf(WM_TIMER).empty());
  EXPECT_TRUE(ownerDisabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

TEST(MessageBox, AQuitMessageEndsItAndIsKeptForTheLoop) {
  std::thread quit([] {
    DialogWindow("question");
    PostQuitMessage(4);
  });
  int result = MessageBoxA(nullptr, "Leave?", "question", MB_YESNO | MB_ICONQUESTION);
  quit.join();
  EXPECT_EQ(result, IDNO);
  MSG message;
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
  EXPECT_TRUE(PumpUntil([&] { return PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE; }));
  EXPECT_EQ(message.wParam, 4u);
}

TEST(FolderPicker, ThePickedFolderComesBackAsAWindowsPath) {
  testing_support::TempPrefix prefix;
  std::string host = prefix.Host("C:\\Games");
  ASSERT_EQ(mkdir(host.c_str(), 0755), 0);
  char displayName[4096] = {};
  BROWSEINFOA info{nullptr, nullptr, displayName, "Please select the installation directory",
                   BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT, nullptr, 0, 0};
  // The folder typed into the location field: Return asks the chooser to take it.
  Answer pick("Please select the installation directory",
              "xdotool key ctrl+l type --delay 10 '" + host + "'; xdotool key Return");
  LPITEMIDLIST picked = SHBrowseForFolderA(&info);
  pick.DialogReturned();
  ASSERT_NE(picked, nullptr);
  EXPECT_STREQ(displayName, "Games");
  char path[4096] = {};
  ASSERT_TRUE(SHGetPathFromIDListA(picked, path));
  EXPECT_STREQ(path, "C:\\Games");
  CoTaskMemFree(picked);
}

TEST(FolderPicker, CancellingGivesNothing) {
  BROWSEINFOA info{nullptr, nullptr, nullptr, "Pick or cancel", BIF_RETURNONLYFSDIRS, nullptr, 0, 0};
  Answer cancel("Pick or cancel", "xdotool key Escape");
  EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);
  cancel.DialogReturned();
}

}  // namespace
