// The install controller without a window: a real worker thread running a run of the
// test's own, the real hand-over, and a view that records what it is told. Built under
// ThreadSanitizer by scripts/tsan.sh.
#include "wizard/install_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "engine/install_progress.h"
#include "wake_queue.h"

using engine::InstallStatus;

namespace wizard {
namespace {

using namespace std::chrono_literals;

// Records everything the controller asks of the window, on the test's thread.
class RecordingView : public InstallView {
 public:
  void ShowProgress(int value) override { events.push_back("progress " + std::to_string(value)); }
  void ShowStatus(const StatusDisplay& display) override {
    statuses.push_back(display);
    events.push_back("status");
  }
  void AskToExit() override { events.push_back("ask"); }
  void ExitDeclined() override { events.push_back("declined"); }
  void HideToLeave() override { events.push_back("hide"); }
  void CloseWizard() override { events.push_back("close"); }

  long Count(const std::string& event) const { return std::count(events.begin(), events.end(), event); }
  // The events after the first `event`.
  std::vector<std::string> After(const std::string& event) const {
    auto at = std::find(events.begin(), events.end(), event);
    return at == events.end() ? std::vector<std::string>{} : std::vector<std::string>(at + 1, events.end());
  }

  std::vector<std::string> events;
  std::vector<StatusDisplay> statuses;
};

// A run on the worker thread: hands `before` over, waits until released or cancelled,
// hands `after` over and returns.
class HeldRun {
 public:
  HeldRun(std::vector<Report> before, std::vector<Report> after)
      : state_(std::make_shared<State>(std::move(before), std::move(after))) {}

  InstallRun Run() const {
    return {[state = state_](const std::shared_ptr<ReportHandover>& handover) {
              HandOver(*handover, state->before);
              {
                std::unique_lock lock(state->mutex);
                state->changed.wait(lock, [&] { return state->released || state->cancelled; });
              }
              HandOver(*handover, state->after);
              state->returned = true;
            },
            [state = state_] {
              std::lock_guard lock(state->mutex);
              state->cancelled = true;
              state->changed.notify_all();
            }};
  }

  void Release() const {
    std::lock_guard lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
  }
  bool cancelled() const {
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
  }
  bool returned() const { return state_->returned; }

 private:
  struct State {
    State(std::vector<Report> before, std::vector<Report> after) : before(std::move(before)), after(std::move(after)) {}
    const std::vector<Report> before;
    const std::vector<Report> after;
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    bool cancelled = false;
    std::atomic<bool> returned = false;
  };

  struct HandOverCall {
    ReportHandover& handover;
    void operator()(ProgressReport progress) const { handover.HandOverProgress(progress.value); }
    void operator()(InstallStatus status) const { handover.HandOverStatus(status); }
    void operator()(RunReturned) const { handover.HandOverRunReturned(); }
  };
  static void HandOver(ReportHandover& handover, const std::vector<Report>& reports) {
    for (const Report& report : reports) std::visit(HandOverCall{handover}, report);
  }

  std::shared_ptr<State> state_;
};

// A successful run's reports, the download's every percent among them.
std::vector<Report> SuccessfulRun() {
  std::vector<Report> reports{InstallStatus::QueryingVersion, InstallStatus::Downloading};
  for (int percent = 0; percent <= 100; ++percent) reports.push_back(ProgressReport{engine::DownloadProgress(percent)});
  for (InstallStatus status : {InstallStatus::Extracting, InstallStatus::CreatingShortcut, InstallStatus::Registering,
                               InstallStatus::Succeeded}) {
    reports.push_back(status);
  }
  return reports;
}

// A download that goes on for a while after it is asked to end, and then fails.
std::vector<Report> LongDownloadThatFails() {
  std::vector<Report> reports;
  for (int call = 0; call < 20000; ++call) reports.push_back(ProgressReport{5 + call * 80 / 20000});
  reports.push_back(InstallStatus::DownloadFailed);
  return reports;
}

class Controller : public testing::Test {
 protected:
  void Start(const HeldRun& run) {
    controller_.Start([queue = queue_] { queue->Post(); }, run.Run());
  }
  // The user-interface thread's loop: drains on every wake until `done` holds, for a few seconds at most.
  bool DrainUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (queue_->WaitFor(100ms)) controller_.DrainReports();
    }
    return true;
  }

  const std::shared_ptr<WakeQueue> queue_ = std::make_shared<WakeQueue>();
  RecordingView view_;
  InstallController controller_{view_};
};

TEST_F(Controller, ShowsEveryStatusInTurnAndTheSystemCloseAfterTheEndJoinsAndCloses) {
  const HeldRun run(SuccessfulRun(), {});
  Start(run);
  run.Release();
  ASSERT_TRUE(DrainUntil([&] { return !view_.statuses.empty() && view_.statuses.back().finishes; }));

  ASSERT_EQ(view_.statuses.size(), 6u);
  int bar = 0;
  for (const std::string& event : view_.events) {
    if (event.rfind("progress ", 0) != 0) continue;
    const int value = std::stoi(event.substr(9));
    EXPECT_GE(value, bar) << "the bar went back";
    bar = value;
  }
  for (std::size_t stage = 0; stage < 5; ++stage) EXPECT_TRUE(view_.statuses[stage].progressValue) << stage;
  EXPECT_EQ(view_.Count("progress " + std::to_string(engine::DownloadProgress(100))), 1);

  EXPECT_FALSE(controller_.KeepsOpenOnSystemClose());
  EXPECT_TRUE(run.returned()) << "the window was let close before the worker was joined";
  EXPECT_EQ(view_.Count("ask"), 0);
}

TEST_F(Controller, YesAfterAFailureJoinsAndClosesOnce) {
  const HeldRun run({InstallStatus::QueryingVersion, InstallStatus::Downloading, ProgressReport{30},
                     InstallStatus::DownloadFailed},
                    {});
  Start(run);
  ASSERT_TRUE(DrainUntil([&] { return view_.statuses.size() == 3; }));
  EXPECT_EQ(view_.statuses.back().failureText, "download error");
  controller_.AskToExit();
  run.Release();
  controller_.HandleExitAnswer(true);
  EXPECT_TRUE(run.returned());
  EXPECT_FALSE(run.cancelled()) << "a run that had ended was cancelled";
  EXPECT_EQ(view_.events.back(), "close");
  EXPECT_EQ(view_.Count("hide"), 0);
}

// The confirmation is open at most once: neither the close button nor the system's close
// asks again while it is; "no" keeps the run going and lets the next close ask.
TEST_F(Controller, CloseWhileTheConfirmationIsOpenAsksNothingMoreAndNoKeepsTheRunGoing) {
  const HeldRun run({InstallStatus::QueryingVersion, InstallStatus::Downloading}, {InstallStatus::DownloadFailed});
  Start(run);
  controller_.AskToExit();
  controller_.AskToExit();
  EXPECT_TRUE(controller_.KeepsOpenOnSystemClose());
  EXPECT_EQ(view_.Count("ask"), 1);

  controller_.HandleExitAnswer(false);
  EXPECT_EQ(view_.events.back(), "declined");
  EXPECT_FALSE(run.cancelled());
  EXPECT_TRUE(controller_.KeepsOpenOnSystemClose()) << "the system's close during the run closed";
  EXPECT_EQ(view_.Count("ask"), 2);
  controller_.HandleExitAnswer(false);

  run.Release();
  ASSERT_TRUE(DrainUntil([&] { return view_.statuses.size() == 3; }));
  EXPECT_EQ(view_.Count("close"), 0);
  EXPECT_FALSE(controller_.KeepsOpenOnSystemClose()) << "a failed install could not be closed";
}

// "yes" during the run takes the window away at once and cancels the run, which goes
// on reporting; nothing of it is shown, and the window closes once, after the run returned.
TEST_F(Controller, YesDuringTheRunLeavesAtOnceAndClosesOnlyOnceTheRunReturned) {
  const HeldRun run({InstallStatus::QueryingVersion, InstallStatus::Downloading}, LongDownloadThatFails());
  Start(run);
  controller_.AskToExit();
  ASSERT_TRUE(DrainUntil([&] { return view_.statuses.size() == 2; }));

  controller_.HandleExitAnswer(true);
  EXPECT_TRUE(run.cancelled());
  EXPECT_EQ(view_.events.back(), "hide");
  EXPECT_TRUE(controller_.KeepsOpenOnSystemClose()) << "a close while leaving did not wait for the run";
  EXPECT_EQ(view_.Count("ask"), 1);

  ASSERT_TRUE(DrainUntil([&] { return view_.Count("close") > 0; }));
  EXPECT_TRUE(run.returned());
  EXPECT_EQ(view_.After("hide"), std::vector<std::string>{"close"}) << "the run the user left was shown";
  // Later wakes find nothing more to show or close.
  while (queue_->WaitFor(0ms)) controller_.DrainReports();
  EXPECT_EQ(view_.Count("close"), 1);
}

// The window goes while the worker still reports at full speed: what comes later is
// dropped, nothing is posted any more, and the controller waits for the worker.
TEST(ControllerGoing, WhileTheWorkerReportsDropsTheRestAndWaitsForIt) {
  for (int round = 0; round < 10; ++round) {
    const auto queue = std::make_shared<WakeQueue>();
    RecordingView view;
    const HeldRun run(LongDownloadThatFails(), {});
    int postedAtClose = 0;
    {
      InstallController controller(view);
      controller.Start([queue] { queue->Post(); }, run.Run());
      run.Release();
      if (queue->WaitFor(10s)) controller.DrainReports();
      postedAtClose = queue->posted();
    }
    EXPECT_TRUE(run.returned()) << round;
    EXPECT_LE(queue->posted(), postedAtClose + 1) << round;
  }
}

}  // namespace
}  // namespace wizard
