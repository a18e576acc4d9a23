// Leaving an install that a slow mirror drags out: the system's close asks as the
// close button does, "yes" takes the window away at once, the run is cancelled and
// the installer ends.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "wizard_fixture.h"

namespace e2e {
namespace {

constexpr char kProductDirectory[] = "C:\\Program Files (x86)\\Ovelstra";

// Just above the stall rate (1 KiB/s over 30 s), so only the user ends the download.
constexpr char kTrickleAboveStallRate[] = "{\"mode\": \"trickle\", \"burst\": 1100, \"byte_delay\": 1}";

class CancelTest : public WizardTest {
 protected:
  std::string EndReport() {
    const auto reports = RequestsTo("report");
    return reports.size() < 2 ? "" : reports.back().body;
  }
};

TEST_F(CancelTest, SystemCloseDuringASlowDownloadAsksAndYesCancelsTheRunAndEndsTheInstaller) {
  const std::vector<std::string> entries = SplitLines(RunCommand({"unzip", "-Z1", E2E_DEMO_ARCHIVE}).output);
  ASSERT_FALSE(entries.empty()) << "the demo archive could not be listed";
  services_->SetBehaviour(ServicesBehaviour({{"mirror1", kTrickleAboveStallRate},
                                             {"mirror2", kTrickleAboveStallRate},
                                             {"mirror3", kTrickleAboveStallRate}}));
  ASSERT_NO_FATAL_FAILURE(StartWizard());
  Click(wizard(), kConfigurationPage, "btn_install");
  ASSERT_TRUE(WaitUntil([&] { return !RequestsTo("mirror1").empty(); }, 20s)) << "the download did not start";

  const auto firstClose = std::chrono::steady_clock::now();
  PressKey(wizard(), "alt+F4");
  const std::optional<std::string> confirmation = WaitForWindow(kExitConfirmationTitle);
  ASSERT_TRUE(confirmation) << "the system's close did not ask";
  const auto askingTook = std::chrono::steady_clock::now() - firstClose;
  PressKey(wizard(), "alt+F4");
  // Room for a second confirmation that must not come: twice as long as the first took to show.
  std::this_thread::sleep_for(std::max<std::chrono::steady_clock::duration>(2 * askingTook, 300ms));
  EXPECT_EQ(VisibleWindows(kExitConfirmationTitle), std::vector<std::string>{*confirmation});
  EXPECT_TRUE(IsViewable(wizard())) << "the system's close closed the installing wizard";
  Screenshot("asking");

  Click(*confirmation, kExitConfirmation, "btn_ok");
  EXPECT_TRUE(WaitForNoWindow(kWizardTitle)) << "the wizard stayed on screen after yes";
  EXPECT_TRUE(WaitForNoWindow(kExitConfirmationTitle));
  EXPECT_EQ(installer_->WaitForExit(20s), 0) << "the cancelled run did not end";

  EXPECT_NE(EndReport().find("&error=cancelled by user&"), std::string::npos) << EndReport();
  EXPECT_TRUE(BrowserStarts().empty()) << "the download guide opened for a run the user left";
  for (std::string entry : entries) {
    if (entry.ends_with('/')) entry.pop_back();
    EXPECT_FALSE(std::filesystem::exists(Host(std::string(kProductDirectory) + "\\" + entry))) << entry;
  }
}

}  // namespace
}  // namespace e2e
