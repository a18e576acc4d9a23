// Installs that fail: the mirrors break off, or the archive is not the one the
// maker signed. The user sees "download error" and the download guide opens once.
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "product/product_constants.h"
#include "wizard_fixture.h"

namespace e2e {
namespace {

constexpr char kProductDirectory[] = "C:\\Program Files (x86)\\Ovelstra";
constexpr char kSystemHive[] = "/system.reg";
constexpr std::uint32_t kProgressBackground = 0xE2E4E6;

class FailureTest : public WizardTest {
 protected:
  // Waits for the failure text and the one start of the browser with the guide.
  void ExpectDownloadErrorAndGuide() {
    EXPECT_TRUE(WaitUntilShown("failed", kProgressPage, {"progress_tip"}, {{"progress_tip", "download error"}}, {}, 40s));
    EXPECT_TRUE(WaitUntil([&] { return !BrowserStarts().empty(); }, 10s));
    // The run gives every status before its end report; only a second failure status would
    // open the guide again. Once the report is in, room for the wizard to act on such a status,
    // which must not come.
    EXPECT_TRUE(WaitUntil([&] { return EndReport().find("&status=") != std::string::npos; }, 10s));
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(BrowserStarts(), std::vector<std::string>{endpoints::DownloadGuideUrl()});
  }

  // The value the progress bar shows: its filled part along its middle row.
  std::optional<int> ProgressOnScreen() {
    const std::optional<Area> bar = ControlArea(wizard(), kProgressPage, "slr_progress");
    const std::optional<ScreenImage> screen = Screenshot("progress-bar");
    if (!bar || !screen) return std::nullopt;
    const int row = (bar->top + bar->bottom) / 2;
    int filled = 0;
    while (bar->left + filled < bar->right && screen->Pixel(bar->left + filled, row) != kProgressBackground) ++filled;
    return (filled * 100 + bar->Width() / 2) / bar->Width();
  }

  std::string EndReport() {
    const auto reports = RequestsTo("report");
    return reports.empty() ? "" : reports.back().body;
  }
};

TEST_F(FailureTest, AllMirrorsBreakingOffShowDownloadErrorKeepTheProgressAndOpenTheGuideOnce) {
  const std::string reset = "{\"mode\": \"reset\"}";
  services_->SetBehaviour(ServicesBehaviour({{"mirror1", reset}, {"mirror2", reset}, {"mirror3", reset}}));
  ASSERT_NO_FATAL_FAILURE(StartWizard());
  Click(wizard(), kConfigurationPage, "btn_install");
  ExpectDownloadErrorAndGuide();

  // The failure leaves the bar where the download left it: 5 when the download
  // started, more when part of the archive arrived, never the 85 of a whole one.
  const std::optional<int> progress = ProgressOnScreen();
  ASSERT_TRUE(progress);
  EXPECT_GE(*progress, 5);
  EXPECT_LT(*progress, 85);
  EXPECT_EQ(RequestsTo("mirror1").size(), 1u);
  EXPECT_EQ(RequestsTo("mirror2").size(), 1u);
  EXPECT_EQ(RequestsTo("mirror3").size(), 1u);
  EXPECT_TRUE(std::regex_match(EndReport(), std::regex("soft=ovelstra&status=1&tm=[0-9]+&system=win&error=.+&lang=en")))
      << EndReport();
  EXPECT_EQ(EndReport().find("error=success"), std::string::npos);

  // What the wizard did before the run stays; nothing was installed or registered.
  EXPECT_TRUE(std::filesystem::exists(Host(std::string(kProductDirectory) + "\\.lifile")));
  EXPECT_FALSE(std::filesystem::exists(Host(std::string(kProductDirectory) + "\\Ovelstra.exe")));
  std::ifstream hive(prefix_.directory() + kSystemHive);
  const std::string registry((std::istreambuf_iterator<char>(hive)), std::istreambuf_iterator<char>());
  EXPECT_EQ(registry.find("Ovelstra]"), std::string::npos);

  // A failed install can still be closed by the system.
  PressKey(wizard(), "alt+F4");
  EXPECT_EQ(installer_->WaitForExit(10s), 0);
}

TEST_F(FailureTest, AnAlteredArchiveIsRefusedBeforeTheProductDirectoryIsTouched) {
  const std::string served = services_->filesDirectory() + "/ovelstra.zip";
  const auto middle = static_cast<std::streamoff>(std::filesystem::file_size(served) / 2);
  std::fstream archive(served, std::ios::in | std::ios::out | std::ios::binary);
  archive.seekg(middle);
  const char original = static_cast<char>(archive.get());
  archive.seekp(middle);
  archive.put(static_cast<char>(~original));
  archive.close();
  const std::string userFile = Host(std::string(kProductDirectory) + "\\notes.txt");
  std::filesystem::create_directories(Host(kProductDirectory));
  std::ofstream(userFile) << "the user's own notes\n";

  ASSERT_NO_FATAL_FAILURE(StartWizard());
  Click(wizard(), kConfigurationPage, "btn_install");
  ExpectDownloadErrorAndGuide();

  EXPECT_TRUE(std::filesystem::exists(userFile)) << "the product directory was cleared for a refused archive";
  EXPECT_FALSE(std::filesystem::exists(Host(std::string(kProductDirectory) + "\\Ovelstra.exe")));
  EXPECT_NE(EndReport().find("status=1&"), std::string::npos) << EndReport();
  EXPECT_EQ(EndReport().find("error=success"), std::string::npos) << EndReport();
}

}  // namespace
}  // namespace e2e
