/*
 * With a display present, the test starts its own executable again without one and judges it by
 * exit status and output; that second run checks the failures themselves.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "desktop.h"

namespace {

using namespace windows_testing;

// Runs in a second process of this program, started without a display.
TEST(NoDisplay, WindowsFailCleanlyAndTheQueueStillWorks) {
  // DISPLAY is unset in the second process, so it skips this branch and starts no third.
  if (std::getenv("DISPLAY") != nullptr) {
    std::string printed = RunCommand("env -u DISPLAY /proc/" + std::to_string(getpid()) +
                                     "/exe --gtest_filter=NoDisplay.* 2>&1; echo status=$?");
    EXPECT_NE(printed.find("status=0"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Duilib: 加载资源文件失败"), std::string::npos) << printed;
    return;
  }
  EXPECT_EQ(CreateWindowExA(0, RecordingClass(), "none", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  // Without a screen the box returns 0 and its title and text go to the output, where the first
  // process looks for them.
  EXPECT_EQ(MessageBoxA(nullptr, "加载资源文件失败", "Duilib", MB_OK | MB_ICONERROR), 0);
  PostMessageA(nullptr, WM_APP, 5, 0);
  MSG message;
  ASSERT_GT(GetMessageA(&message, nullptr, 0, 0), 0);
  EXPECT_EQ(message.wParam, 5u);
}

}  // namespace
