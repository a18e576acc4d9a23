// A whole installation as a user sees it, from the first page to the started product.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <regex>

#include "product/product_constants.h"
#include "state_readers.h"
#include "win32_stand_in/prefix.h"
#include "wizard_fixture.h"

namespace e2e {
namespace {

// The folder the wizard installs under, not into: InstallDir in the product key is checked against
// this one, InstallLocation in the uninstall entry against kProductDirectory below it.
constexpr char kChosenDirectory[] = "C:\\Program Files (x86)";
constexpr char kProductDirectory[] = "C:\\Program Files (x86)\\Ovelstra";
// This text is painted into a reference picture and compared pixel by pixel, so both ellipsis
// characters have to match the wizard's text exactly.
constexpr char kStartText[] = "Start initial download \u2026\u2026";
// Spelled as in the hive file's own section header, root name included, because ReadRegistryKey
// compares the whole header line.
constexpr char kProductKey[] = "HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\Ovelstra";
constexpr char kUninstallKey[] =
    "HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ovelstra";
constexpr char kShortcut[] = "C:\\users\\Public\\Desktop\\Ovelstra.lnk";

// The report and version services answer after a wait, so that the pages in
// between stay on screen long enough to be seen.
std::string SlowServices() {
  // The version entry repeats the body ServicesBehaviour would put in by itself, so only its
  // three-second wait differs from the default.
  return ServicesBehaviour({{"report", SlowAnswer("{\"code\":0,\"msg\":\"ok\"}", 3)},
                            {"version", SlowAnswer(PrimaryMirrorAnswer(), 3)}});
}

std::string ProcessLink(pid_t pid, const char* link) {
  std::error_code error;
  // A failed read gives an empty string instead of throwing, so a process that has already gone
  // shows up as a failed comparison.
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/" + link, error).string();
}

class InstallTest : public WizardTest {
 protected:
  std::string SystemHive() const { return prefix_.directory() + "/system.reg"; }

  // "Start Now" started the installed product in its directory.
  void ExpectProductStarted() {
    const std::string executable = Host(std::string(kProductDirectory) + "\\Ovelstra.exe");
    const std::optional<std::string> product = WaitForWindow(kProductTitle);
    ASSERT_TRUE(product) << "the product did not start";
    Screenshot("product");
    // The pid is taken from the window, so the two checks below concern the process that owns the
    // product window and not just something that was launched.
    const pid_t productPid = std::stoi(RunCommand({"xdotool", "getwindowpid", *product}).output);
    // The kernel gives both links as absolute host paths, hence the comparison with Host() results
    // and not with Windows paths.
    EXPECT_EQ(ProcessLink(productPid, "exe"), executable);
    EXPECT_EQ(ProcessLink(productPid, "cwd"), Host(kProductDirectory));
  }
};

TEST_F(InstallTest, InstallsShowsEveryPageStartsTheProductAndTheUninstallerTakesItAway) {
  services_->SetBehaviour(SlowServices());
  // An ASSERT inside StartWizard returns from that method alone; without this wrapper the test
  // would go on with no wizard window to click.
  ASSERT_NO_FATAL_FAILURE(StartWizard());
  const std::optional<Area> start = GeometryOf(wizard());
  ASSERT_TRUE(start);
  EXPECT_EQ(start->Width(), 656);
  EXPECT_EQ(start->Height(), 415);
  EXPECT_TRUE(WaitUntilShown("configuration", kConfigurationPage, {"btn_install"}));

  // Each of these shows for the few seconds a service takes to answer.
  const std::optional<ExpectedLook> startText =
      PrepareLook("progress-start", kProgressPage, {"progress_tip"}, {{"progress_tip", kStartText}});
  // PrepareLook paints at the wizard's present size, so both references fit only while the
  // progress page keeps the configuration page's 656 by 415. Painting them before the click leaves
  // the whole three seconds for the comparison.
  const std::optional<ExpectedLook> versionQuery = PrepareLook(
      "progress-2", kProgressPage, {"slr_progress", "progress_tip"}, {{"progress_tip", "2%"}}, {{"slr_progress", 2}});
  Click(wizard(), kConfigurationPage, "btn_install");
  EXPECT_TRUE(WaitUntilShown(startText)) << "the progress page with the start text";
  EXPECT_TRUE(WaitUntilShown(versionQuery)) << "the progress page while the version is asked";
  // The height is the sign that the install is over: 339 belongs to the finish page. The 30
  // seconds have to cover both three-second answers and the install itself.
  ASSERT_TRUE(WaitForHeight(wizard(), 339, 30s)) << "the finish page";
  const std::optional<Area> finish = GeometryOf(wizard());
  // The wizard shrinks from 415 to 339 with its top left corner in place, so the bottom edge moves
  // up by 76.
  EXPECT_EQ(finish->left, start->left);
  EXPECT_EQ(finish->top, start->top);
  EXPECT_TRUE(WaitUntilShown("finish", kFinishPage, {"btn_exec"}));

  Click(wizard(), kFinishPage, "btn_exec");
  // The installer has to be gone before the product is looked at, which shows that the product
  // does not depend on it to stay up.
  EXPECT_EQ(installer_->WaitForExit(10s), 0);
  EXPECT_TRUE(VisibleWindows(kWizardTitle).empty());
  // Called without ASSERT_NO_FATAL_FAILURE: a fatal failure in there ends just the helper, and the
  // file and registry checks below still run.
  ExpectProductStarted();

  for (const char* file : {"Ovelstra.exe", "unins000.exe", "readme.txt", "data\\settings.default.ini"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(Host(std::string(kProductDirectory) + "\\" + file))) << file;
  }
  // Neither .lifile nor the archive in the user's Temp folder may be left behind by a finished
  // install.
  EXPECT_FALSE(std::filesystem::exists(Host(std::string(kProductDirectory) + "\\.lifile")));
  EXPECT_FALSE(std::filesystem::exists(
      Host("C:\\users\\" + win32::PrefixUserName() + "\\AppData\\Local\\Temp\\ovelstra.zip")));

  const auto productKey = ReadRegistryKey(SystemHive(), kProductKey);
  ASSERT_TRUE(productKey);
  // Whole maps are compared, so an additional string value fails the test as much as a missing or
  // different one. AllUser is expected as the string "1"; a number value would not be in the map.
  EXPECT_EQ(*productKey, (std::map<std::string, std::string>{
                             {"InstallDir", kChosenDirectory}, {"Version", "9.2.190"}, {"AllUser", "1"}}));
  const auto uninstallEntry = ReadRegistryKey(SystemHive(), kUninstallKey);
  ASSERT_TRUE(uninstallEntry);
  // The quotes around the path in UninstallString are part of the value, as the path contains
  // spaces; DisplayIcon is expected without them.
  EXPECT_EQ(*uninstallEntry,
            (std::map<std::string, std::string>{
                {"DisplayName", "Ovelstra"},
                {"UninstallString", "\"C:\\Program Files (x86)\\Ovelstra\\unins000.exe\""},
                {"DisplayIcon", "C:\\Program Files (x86)\\Ovelstra\\Ovelstra.exe"},
                {"Publisher", "Harnwick Technology Co., Ltd"},
                // The installer's web host is the one of this test's services.
                {"HelpLink", "https://" + endpoints::WebHost()},
                {"DisplayVersion", "9.2.190"},
                {"InstallLocation", kProductDirectory}}));

  const auto shortcut = ReadShortcut(Host(kShortcut));
  ASSERT_TRUE(shortcut) << "no readable Ovelstra.lnk on the all-users desktop";
  EXPECT_EQ(shortcut->at("Local path"), std::string(kProductDirectory) + "\\Ovelstra.exe");
  EXPECT_EQ(shortcut->at("Working directory"), kProductDirectory);

  const auto reports = RequestsTo("report");
  // Exactly one report for the start and one for the end; the assertion also guards the indexing
  // below.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].path, "/install_start");
  EXPECT_EQ(reports[0].body, "soft=ovelstra&system=win&lang=en");
  EXPECT_EQ(reports[1].path, "/install_end");
  // regex_match has to cover the entire body, so an additional field fails. The number after tm
  // varies between runs, so any digits will do.
  EXPECT_TRUE(std::regex_match(reports[1].body, std::regex("soft=ovelstra&status=0&tm=[0-9]+&system=win&error=success&lang=en")))
      << reports[1].body;
  EXPECT_TRUE(BrowserStarts().empty());

  // The uninstaller in the product directory takes away what the installer made.
  const CommandResult uninstall = RunCommand({Host(std::string(kProductDirectory) + "\\unins000.exe")});
  EXPECT_EQ(uninstall.exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(Host(kProductDirectory)));
  // The uninstaller may remove the product's own folder but not the folder the user chose, which
  // can hold other programs.
  EXPECT_TRUE(std::filesystem::is_directory(Host(kChosenDirectory)));
  EXPECT_FALSE(std::filesystem::exists(Host(kShortcut)));
  // A key that was emptied but not deleted would still fail here, since ReadRegistryKey returns an
  // empty map for it and not nullopt.
  EXPECT_FALSE(ReadRegistryKey(SystemHive(), kProductKey));
  EXPECT_FALSE(ReadRegistryKey(SystemHive(), kUninstallKey));
}

// Pressing install with the install-path area open closes it first; a wizard
// minimised during the install comes back by itself on the finish page.
TEST_F(InstallTest, InstallFromTheOpenPathAreaAndRestoreAfterMinimising) {
  services_->SetBehaviour(SlowServices());
  ASSERT_NO_FATAL_FAILURE(StartWizard());
  Click(wizard(), kConfigurationPage, "btn_show_more");
  // The open area makes the wizard 60 pixels higher, 475 instead of 415. Clicks and references are
  // worked out from the current size, so the change has to be complete first.
  ASSERT_TRUE(WaitForHeight(wizard(), 475));
  EXPECT_TRUE(WaitUntilShown("path-area", kPathAreaShown, {"btn_select_dir"}));

  // The same button is looked up in kPathAreaShown this time: the layout given to Click has to
  // describe what is on screen, or the computed place is wrong.
  Click(wizard(), kPathAreaShown, "btn_install");
  ASSERT_TRUE(WaitForHeight(wizard(), 415));
  EXPECT_TRUE(WaitUntilShown("progress", kProgressPage, {"btn_hide"}));
  Click(wizard(), kProgressPage, "btn_hide");
  EXPECT_TRUE(WaitUntil([&] { return IsMinimised(wizard()); }, 5s)) << "HIDE did not minimise the wizard";

  // Both conditions have to hold in the same poll. The wait spans the slow answers and the rest of
  // the install, as nothing here restores the window.
  EXPECT_TRUE(WaitUntil([&] { return !IsMinimised(wizard()) && IsViewable(wizard()); }, 30s))
      << "the wizard did not come back on success";
  EXPECT_TRUE(WaitForHeight(wizard(), 339));
  EXPECT_TRUE(WaitUntilShown("finish", kFinishPage, {"btn_exec"}));
  EXPECT_TRUE(std::filesystem::is_regular_file(Host("C:\\Program Files (x86)\\Ovelstra\\Ovelstra.exe")));
}

}  // namespace
}  // namespace e2e
