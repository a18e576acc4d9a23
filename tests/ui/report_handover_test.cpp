// The hand-over of progress and status reports, driven from one thread so that
// every batch is known exactly.
#include "wizard/report_handover.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

using engine::InstallStatus;

namespace wizard {
namespace {

constexpr Report P(int value) { return ProgressReport{value}; }
constexpr Report kReturned = RunReturned{};
constexpr Report kQuerying = InstallStatus::QueryingVersion;
constexpr Report kDownloading = InstallStatus::Downloading;
constexpr Report kExtracting = InstallStatus::Extracting;
constexpr Report kShortcut = InstallStatus::CreatingShortcut;
constexpr Report kRegistering = InstallStatus::Registering;
constexpr Report kSucceeded = InstallStatus::Succeeded;
constexpr Report kDownloadFailed = InstallStatus::DownloadFailed;

// Hands each report over through the call the worker makes for its kind.
struct HandOverCall {
  // A reference, because HandOver makes a new HandOverCall for each report and all of them must
  // reach the same queue.
  ReportHandover& handover;
  void operator()(ProgressReport progress) const { handover.HandOverProgress(progress.value); }
  void operator()(InstallStatus status) const { handover.HandOverStatus(status); }
  void operator()(RunReturned) const { handover.HandOverRunReturned(); }
};

void HandOver(ReportHandover& handover, const std::vector<Report>& reports) {
  for (const Report& report : reports) std::visit(HandOverCall{handover}, report);
}

struct CoalescingCase {
  const char* name;
  std::vector<Report> handedOver;
  std::vector<Report> batch;
};

// Progress replaces only a pending progress directly before it; a status ends that. In the second
// case 5, 5 and 40 lie between kDownloading and kExtracting, so 40 alone remains there. With 5,
// kDownloadFailed, 5 both fives stay.
TEST(ReportHandover, CoalescesProgressButKeepsEveryStatusInOrder) {
  const CoalescingCase cases[] = {
      {"repeated values collapse into the latest", {P(5), P(5), P(6), P(7), P(7)}, {P(7)}},
      {"progress before and after a status stays on its side",
       {kQuerying, kDownloading, P(5), P(5), P(40), kExtracting, kShortcut, kRegistering, kSucceeded},
       {kQuerying, kDownloading, P(40), kExtracting, kShortcut, kRegistering, kSucceeded}},
      {"a failure keeps the progress that came before it", {P(30), P(31), kDownloadFailed}, {P(31), kDownloadFailed}},
      {"the same value after a status is news again", {P(5), kDownloadFailed, P(5)}, {P(5), kDownloadFailed, P(5)}},
      {"equal statuses are all kept", {kSucceeded, kSucceeded}, {kSucceeded, kSucceeded}},
      {"the run's return follows its last report",
       {P(30), kDownloadFailed, kReturned},
       {P(30), kDownloadFailed, kReturned}},
      {"a cancelled run may return without a final status", {P(30), P(31), kReturned}, {P(31), kReturned}},
  };
  for (const CoalescingCase& c : cases) {
    int wakes = 0;
    ReportHandover handover([&] { ++wakes; });
    HandOver(handover, c.handedOver);
    EXPECT_EQ(handover.TakeBatch(), c.batch) << c.name;
    // However long the list, the wake comes with the first report; the rest join a batch that is
    // already announced.
    EXPECT_EQ(wakes, 1) << c.name;
  }
}

TEST(ReportHandover, WakesOncePerBatchAndNotForAnUnchangedValue) {
  int wakes = 0;
  ReportHandover handover([&] { ++wakes; });
  HandOver(handover, {P(10), P(11), kDownloading});
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(handover.TakeBatch(), (std::vector<Report>{P(11), kDownloading}));

  // TakeBatch emptied the queue, so this report starts a new batch and needs its own wake: the
  // count goes from 1 to 2.
  HandOver(handover, {P(12)});
  EXPECT_EQ(wakes, 2);
  EXPECT_EQ(handover.TakeBatch(), (std::vector<Report>{P(12)}));

  // The 12 was already taken, yet it still counts as the latest value, so the repeat is neither
  // queued nor announced. In the table above, a status in between made an equal value count again.
  handover.HandOverProgress(12);
  EXPECT_EQ(wakes, 2);
  EXPECT_TRUE(handover.TakeBatch().empty());
}

TEST(ReportHandover, DropsPendingAndLaterReportsOnceClosed) {
  int wakes = 0;
  ReportHandover handover([&] { ++wakes; });
  // These two share the single wake, so a count still at 1 in the end shows that nothing woke the
  // receiver after Close.
  HandOver(handover, {kQuerying, P(20)});
  // A receiver woken before Close may come for its batch only afterwards; it then gets nothing.
  handover.Close();
  EXPECT_TRUE(handover.TakeBatch().empty());

  // Covers progress, status and return, since each goes through a call of its own that must drop
  // it.
  HandOver(handover, {P(21), kDownloadFailed, kSucceeded, kReturned});
  EXPECT_EQ(wakes, 1);
  EXPECT_TRUE(handover.TakeBatch().empty());
}

}  // namespace
}  // namespace wizard
