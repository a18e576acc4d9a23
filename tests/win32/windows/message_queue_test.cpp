/*
 * The message queue is exercised from the window's own thread and from workers: order of posts,
 * waking a blocked wait, sends across threads, filtered peeks and timers. Windows here are never
 * shown, as queueing needs only a handle. Posted messages and timer ticks reach the log only when
 * the window's thread pumps and dispatches them, so each test pumps, or takes messages out itself,
 * before it looks at the results.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "desktop.h"

namespace {

using namespace windows_testing;

HWND HiddenWindow() {
  return CreateWindowExA(0, RecordingClass(), "queue", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// Keeps the order of arrival, so a comparison of the result checks order as well as content.
std::vector<WPARAM> ValuesOf(UINT message) {
  std::vector<WPARAM> values;
  for (const Received& received : LogOf(message)) values.push_back(received.wParam);
  return values;
}

TEST(MessageQueue, PostsFromAnotherThreadArriveInOrderAmongTheThreadsOwn) {
  HWND hwnd = HiddenWindow();
  constexpr WPARAM count = 2000;
  std::thread worker([&] {
    for (WPARAM i = 0; i < count; ++i) PostMessageA(hwnd, WM_APP, i, 0);
  });
  for (WPARAM i = 0; i < 50; ++i) PostMessageA(hwnd, WM_APP + 1, i, 0);
  // The join comes before the quit so that all 2000 posts are queued by then.
  worker.join();
  PostQuitMessage(3);
  MSG message;
  int result;
  while ((result = GetMessageA(&message, nullptr, 0, 0)) > 0) DispatchMessageA(&message);
  // GetMessageA gives 0 for WM_QUIT and -1 for an error; both end the loop, and this tells them
  // apart.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(message.wParam, 3u);  // the quit came after every posted message
  std::vector<WPARAM> expected;
  for (WPARAM i = 0; i < count; ++i) expected.push_back(i);
  EXPECT_EQ(ValuesOf(WM_APP), expected);
  EXPECT_EQ(ValuesOf(WM_APP + 1).size(), 50u);
  DestroyWindow(hwnd);
}

TEST(MessageQueue, AWaitingGetMessageWakesForAPostFromAnotherThread) {
  HWND hwnd = HiddenWindow();
  // Taken here because the worker has to watch this thread, not itself.
  const pid_t windowsThread = gettid();
  std::thread worker([&] {
    // Posts once the window's thread waits in GetMessage, so that only the post can wake it.
    for (int checked = 0; checked < 500 && !WaitsInPoll(windowsThread); ++checked) {
      // At most 500 checks of 10 ms: after about five seconds the post is made anyway, so
      // GetMessageA is not left waiting for ever.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    PostMessageA(hwnd, WM_APP, 7, 0);
  });
  MSG message;
  ASSERT_GT(GetMessageA(&message, nullptr, 0, 0), 0);  // blocks in GTK's main loop until woken
  worker.join();
  EXPECT_EQ(message.hwnd, hwnd);
  EXPECT_EQ(message.wParam, 7u);
  DestroyWindow(hwnd);
}

TEST(MessageQueue, SendFromAnotherThreadRunsOnTheWindowsThreadAndReturnsItsResult) {
  HWND hwnd = HiddenWindow();
  std::thread::id procedureThread;
  hook = [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    if (message != WM_APP) return false;
    procedureThread = std::this_thread::get_id();
    *result = static_cast<LRESULT>(wParam * 2);
    return true;
  };
  LRESULT sent = 0;
  std::thread worker([&] { sent = SendMessageA(hwnd, WM_APP, 21, 0); });
  // The worker's send blocks until this thread handles the message, so pumping has to come before
  // the join; the other way round both threads would wait for each other.
  EXPECT_TRUE(PumpUntil([&] { return procedureThread != std::thread::id(); }));
  worker.join();
  EXPECT_EQ(sent, 42);
  EXPECT_EQ(procedureThread, std::this_thread::get_id());
  DestroyWindow(hwnd);
}

TEST(MessageQueue, PeekCanLeaveAMessageAndFiltersByWindowAndRange) {
  HWND first = HiddenWindow();
  HWND second = HiddenWindow();
  PostMessageA(first, WM_APP, 1, 0);
  PostMessageA(second, WM_USER, 2, 0);
  MSG message;
  // The window filter skips the older message of the first window. As it is not removed, the same
  // value 2 turns up again in the third peek.
  ASSERT_TRUE(PeekMessageA(&message, second, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.wParam, 2u);
  ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_APP, WM_APP, PM_REMOVE));
  EXPECT_EQ(message.wParam, 1u);
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.wParam, 2u);
  // WM_USER lies below WM_APP, so this range spans both kinds posted above and shows that neither
  // is left.
  EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_USER, WM_APP, PM_REMOVE));
  DestroyWindow(first);
  // A message left for a window that is gone is dropped, not delivered.
  PostMessageA(second, WM_APP, 3, 0);
  DestroyWindow(second);
  EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_USER, WM_APP, PM_REMOVE));
}

TEST(Timers, FireThroughTheQueueAndDoNotPileUpWhileTheThreadIsBusy) {
  HWND hwnd = HiddenWindow();
  constexpr std::chrono::milliseconds period(20);
  ASSERT_NE(SetTimer(hwnd, 2019, period.count(), nullptr), 0u);
  EXPECT_TRUE(PumpUntil([] { return LogOf(WM_TIMER).size() >= 3; }));
  EXPECT_EQ(LogOf(WM_TIMER).front().wParam, 2019u);
  // Busy for fifteen periods (the case itself, not a wait): one WM_TIMER waits, not one per period.
  std::this_thread::sleep_for(15 * period);
  Log().clear();
  MSG message;
  int timers = 0;
  while (PeekMessageA(&message, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE)) ++timers;
  // The ticks are counted by removing them without dispatching, so the log stays empty for the
  // check after KillTimer.
  EXPECT_EQ(timers, 1);
  EXPECT_TRUE(KillTimer(hwnd, 2019));
  PumpFor(5 * period);  // room for a timer that must not come
  EXPECT_TRUE(LogOf(WM_TIMER).empty());
  // The timer is already gone, so a second kill reports failure.
  EXPECT_FALSE(KillTimer(hwnd, 2019));
  DestroyWindow(hwnd);
}

TEST(Timers, DieWithTheirWindow) {
  HWND hwnd = HiddenWindow();
  SetTimer(hwnd, 1, 10, nullptr);
  DestroyWindow(hwnd);
  MSG message;
  PumpFor(std::chrono::milliseconds(50));  // room for a timer that must not come
  EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

}  // namespace
