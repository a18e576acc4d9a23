#include "wizard/status_display.h"

#include <gtest/gtest.h>

using engine::InstallStatus;

namespace wizard {
namespace {

TEST(StatusDisplay, EveryCodeOfTheRunAndOneItNeverSends) {
  struct Case {
    int code;
    std::optional<int> progressValue;
    std::optional<std::string> failureText;
    bool opensDownloadGuide;
    bool finishes;
  };
  const Case cases[] = {
      {1, 2, {}, false, false},  {2, 5, {}, false, false},
      {3, 85, {}, false, false}, {4, 95, {}, false, false},
      {5, 98, {}, false, false}, {-2, {}, "download error", true, false},
      {-3, {}, "Unzip error", true, false},
      {10, {}, {}, false, true}, {7, {}, {}, false, true},
  };
  for (const Case& c : cases) {
    const StatusDisplay display = DisplayForStatus(static_cast<InstallStatus>(c.code));
    EXPECT_EQ(display.progressValue, c.progressValue) << c.code;
    EXPECT_EQ(display.failureText, c.failureText) << c.code;
    EXPECT_EQ(display.opensDownloadGuide, c.opensDownloadGuide) << c.code;
    EXPECT_EQ(display.finishes, c.finishes) << c.code;
  }
}

TEST(StatusDisplay, StartingTextIsTheWordsAndTwoEllipsesInUtf8) {
  EXPECT_STREQ(kInstallStartingText, "Start initial download \u2026\u2026");
}

}  // namespace
}  // namespace wizard
