/*
 * Checks what the wizard shows for an install status: the bar value, the failure text and the
 * flags that end a run. One helper strings together the bar's values over a successful run, with
 * the download percentages placed right after the download stage's own value, and a test checks
 * that sequence for order and bounds. The remaining tests pin the joint between download and
 * extraction, the statuses that end a run, and two texts.
 */
#include "wizard/status_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/install_progress.h"

using engine::InstallStatus;

namespace wizard {
namespace {

// The stages of a successful run in the order it reports them.
constexpr InstallStatus kStages[] = {InstallStatus::QueryingVersion, InstallStatus::Downloading,
                                     InstallStatus::Extracting, InstallStatus::CreatingShortcut,
                                     InstallStatus::Registering};

// The bar's values through a whole successful run, the download's every percent among them.
std::vector<int> BarThroughARun() {
  std::vector<int> bar;
  for (InstallStatus stage : kStages) {
    const StatusDisplay display = DisplayForStatus(stage);
    EXPECT_TRUE(display.progressValue) << static_cast<int>(stage);
    // A stage without a value goes in as -1, so the sequence is still built after the failed
    // expectation and the order or lower-bound check fails too.
    bar.push_back(display.progressValue.value_or(-1));
    if (stage != InstallStatus::Downloading) continue;
    for (int percent = 0; percent <= 100; ++percent) bar.push_back(engine::DownloadProgress(percent));
  }
  return bar;
}

TEST(StatusDisplay, TheBarNeverGoesBackThroughAWholeRunAndStaysWithinTheScale) {
  const std::vector<int> bar = BarThroughARun();
  // Equal neighbours count as sorted, which matters here: the download stage's value is followed
  // at once by the same value for 0 percent.
  EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
  EXPECT_GT(bar.front(), 0);
  // The last entry is Registering's value; Succeeded has no bar value, so no status here reports a
  // full bar.
  EXPECT_LT(bar.back(), 100);
}

TEST(StatusDisplay, TheDownloadFillsItsStageUpToWhereExtractionBegins) {
  const int start = *DisplayForStatus(InstallStatus::Downloading).progressValue;
  const int next = *DisplayForStatus(InstallStatus::Extracting).progressValue;
  EXPECT_EQ(engine::DownloadProgress(0), start);
  EXPECT_EQ(engine::DownloadProgress(100), next);
  for (int percent = 0; percent <= 100; ++percent) {
    EXPECT_GE(engine::DownloadProgress(percent), start) << percent;
    EXPECT_LE(engine::DownloadProgress(percent), next) << percent;
  }
}

TEST(StatusDisplay, EveryStatusShowsItsTextAndOnlyTheEndsEndTheRun) {
  struct Case {
    InstallStatus status;
    std::optional<std::string> failureText;
    bool opensDownloadGuide;
    bool finishes;
  };
  // These statuses carry no bar value, yet each must end the run: the failures through their text,
  // success through the finishes flag.
  const Case cases[] = {
      {InstallStatus::DownloadFailed, "download error", true, false},
      {InstallStatus::ExtractionFailed, "Unzip error", true, false},
      {InstallStatus::Succeeded, {}, false, true},
  };
  for (const Case& c : cases) {
    const StatusDisplay display = DisplayForStatus(c.status);
    EXPECT_EQ(display.progressValue, std::nullopt) << static_cast<int>(c.status);
    EXPECT_EQ(display.failureText, c.failureText) << static_cast<int>(c.status);
    EXPECT_EQ(display.opensDownloadGuide, c.opensDownloadGuide) << static_cast<int>(c.status);
    EXPECT_EQ(display.finishes, c.finishes) << static_cast<int>(c.status);
    EXPECT_TRUE(display.EndsRun()) << static_cast<int>(c.status);
  }
  for (InstallStatus stage : kStages) {
    const StatusDisplay display = DisplayForStatus(stage);
    EXPECT_FALSE(display.failureText || display.opensDownloadGuide || display.finishes || display.EndsRun())
        << static_cast<int>(stage);
  }
}

TEST(StatusDisplay, ProgressTextIsTheValueAndAPercentSign) {
  EXPECT_EQ(PercentText(0), "0%");
  EXPECT_EQ(PercentText(85), "85%");
}

TEST(StatusDisplay, StartingTextIsTheWordsAndTwoEllipsesInUtf8) {
  EXPECT_STREQ(kInstallStartingText, "Start initial download \u2026\u2026");
}

}  // namespace
}  // namespace wizard
