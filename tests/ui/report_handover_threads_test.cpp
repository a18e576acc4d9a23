// The hand-over between a worker thread reporting at full speed and a user-interface
// thread that drains on each wake, as the wizard's message loop does. Built under
// ThreadSanitizer by scripts/tsan.sh.
#include "wizard/report_handover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <variant>

#include "wake_queue.h"

using engine::InstallStatus;

namespace wizard {
namespace {

// What the progress page ends up showing, from reports taken on the "user-interface" thread.
struct Display {
  int lastProgress = -1;
  std::vector<InstallStatus> statuses;
  bool progressWentBackwards = false;

  void Apply(const std::vector<Report>& batch) {
    for (const Report& report : batch) {
      if (const auto* status = std::get_if<InstallStatus>(&report)) statuses.push_back(*status);
      if (const auto* progress = std::get_if<ProgressReport>(&report)) {
        if (progress->value < lastProgress) progressWentBackwards = true;
        lastProgress = progress->value;
      }
    }
  }
};

constexpr int kProgressCalls = 200000;

// A download's worth of reports: many calls, each value of 5 to 85 many times over.
void ReportLikeARun(ReportHandover& handover) {
  handover.HandOverStatus(InstallStatus::QueryingVersion);
  handover.HandOverStatus(InstallStatus::Downloading);
  for (int call = 0; call < kProgressCalls; ++call) handover.HandOverProgress(5 + call * 81 / kProgressCalls);
  handover.HandOverStatus(InstallStatus::Extracting);
  handover.HandOverStatus(InstallStatus::CreatingShortcut);
  handover.HandOverStatus(InstallStatus::Registering);
  handover.HandOverStatus(InstallStatus::Succeeded);
}

TEST(ReportHandoverThreads, EveryStatusArrivesInOrderWithFewWakes) {
  WakeQueue queue;
  ReportHandover handover([&] { queue.Post(); });
  Display display;
  std::thread worker([&] {
    ReportLikeARun(handover);
    queue.PostQuit();
  });
  while (queue.Wait()) display.Apply(handover.TakeBatch());
  worker.join();
  display.Apply(handover.TakeBatch());

  EXPECT_EQ(display.statuses,
            (std::vector<InstallStatus>{InstallStatus::QueryingVersion, InstallStatus::Downloading,
                                        InstallStatus::Extracting, InstallStatus::CreatingShortcut,
                                        InstallStatus::Registering, InstallStatus::Succeeded}));
  EXPECT_EQ(display.lastProgress, 85);
  EXPECT_FALSE(display.progressWentBackwards);
  // 81 distinct values and 6 statuses at most, however fast the worker runs.
  EXPECT_LE(queue.posted(), 87);
}

TEST(ReportHandoverThreads, CloseWhileTheWorkerReportsDropsTheRestSafely) {
  for (int round = 0; round < 20; ++round) {
    WakeQueue queue;
    auto handover = std::make_shared<ReportHandover>([&queue] { queue.Post(); });
    std::atomic<bool> started = false;
    // The worker holds its own share, as the run's callbacks do, and outlives the "window".
    std::thread worker([handover, &started, &queue] {
      started = true;
      ReportLikeARun(*handover);
      queue.PostQuit();
    });
    while (!started) std::this_thread::yield();
    queue.Wait();
    handover->TakeBatch();
    handover->Close();
    const int postedAtClose = queue.posted();
    handover.reset();
    worker.join();
    EXPECT_EQ(queue.posted(), postedAtClose);
  }
}

}  // namespace
}  // namespace wizard
