// The hand-over of progress and status reports, driven from one thread so that
// every batch is known exactly.
#include "wizard/report_handover.h"

#include <gtest/gtest.h>

#include <vector>

using engine::InstallStatus;

namespace wizard {
namespace {

constexpr Report P(int value) { return {Report::Kind::Progress, value}; }
constexpr Report S(int code) { return {Report::Kind::Status, code}; }
constexpr Report kReturned{Report::Kind::RunReturned, 0};

void HandOver(ReportHandover& handover, const std::vector<Report>& reports) {
  for (const Report& report : reports) {
    switch (report.kind) {
      case Report::Kind::Progress:
        handover.HandOverProgress(report.value);
        break;
      case Report::Kind::Status:
        handover.HandOverStatus(static_cast<InstallStatus>(report.value));
        break;
      case Report::Kind::RunReturned:
        handover.HandOverRunReturned();
        break;
    }
  }
}

struct CoalescingCase {
  const char* name;
  std::vector<Report> handedOver;
  std::vector<Report> batch;
};

TEST(ReportHandover, CoalescesProgressButKeepsEveryStatusInOrder) {
  const CoalescingCase cases[] = {
      {"repeated values collapse into the latest", {P(5), P(5), P(6), P(7), P(7)}, {P(7)}},
      {"progress before and after a status stays on its side",
       {S(1), S(2), P(5), P(5), P(40), S(3), S(4), S(5), S(10)},
       {S(1), S(2), P(40), S(3), S(4), S(5), S(10)}},
      {"a failure keeps the progress that came before it", {P(30), P(31), S(-2)}, {P(31), S(-2)}},
      {"the same value after a status is news again", {P(5), S(-2), P(5)}, {P(5), S(-2), P(5)}},
      {"equal statuses are all kept", {S(10), S(10)}, {S(10), S(10)}},
      {"the run's return follows its last report", {P(30), S(-2), kReturned}, {P(30), S(-2), kReturned}},
      {"a cancelled run may return without a final status", {P(30), P(31), kReturned}, {P(31), kReturned}},
  };
  for (const CoalescingCase& c : cases) {
    int wakes = 0;
    ReportHandover handover([&] { ++wakes; });
    HandOver(handover, c.handedOver);
    EXPECT_EQ(handover.TakeBatch(), c.batch) << c.name;
    EXPECT_EQ(wakes, 1) << c.name;
  }
}

TEST(ReportHandover, WakesOncePerBatchAndNotForAnUnchangedValue) {
  int wakes = 0;
  ReportHandover handover([&] { ++wakes; });
  HandOver(handover, {P(10), P(11), S(2)});
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(handover.TakeBatch(), (std::vector<Report>{P(11), S(2)}));

  HandOver(handover, {P(12)});
  EXPECT_EQ(wakes, 2);
  EXPECT_EQ(handover.TakeBatch(), (std::vector<Report>{P(12)}));

  handover.HandOverProgress(12);
  EXPECT_EQ(wakes, 2);
  EXPECT_TRUE(handover.TakeBatch().empty());
}

TEST(ReportHandover, DropsPendingAndLaterReportsOnceClosed) {
  int wakes = 0;
  ReportHandover handover([&] { ++wakes; });
  HandOver(handover, {S(1), P(20)});
  handover.Close();
  EXPECT_TRUE(handover.TakeBatch().empty());

  HandOver(handover, {P(21), S(-2), S(10), kReturned});
  EXPECT_EQ(wakes, 1);
  EXPECT_TRUE(handover.TakeBatch().empty());
}

}  // namespace
}  // namespace wizard
