// The wizard's small windows and keys: the path warning, the exit confirmation,
// the licence agreement, and Escape, which changes nothing anywhere.
#include <filesystem>
#include <thread>

#include "wizard_fixture.h"

namespace e2e {
namespace {

// A folder nobody may write into, root included, for as long as it lives.
class ImmutableFolder {
 public:
  explicit ImmutableFolder(std::string path) : path_(std::move(path)) {
    std::filesystem::create_directories(path_);
    sealed_ = RunCommand({"chattr", "+i", path_}).exitCode == 0;
  }
  ~ImmutableFolder() { RunCommand({"chattr", "-i", path_}); }
  bool sealed() const { return sealed_; }

 private:
  std::string path_;
  bool sealed_ = false;
};

class SmallWindowsTest : public WizardTest {
 protected:
  static bool SameImage(const ScreenImage& first, const ScreenImage& second) {
    return first.width() == second.width() && first.height() == second.height() &&
           first.SameAs(second, Area{0, 0, first.width(), first.height()}, 0, 0);
  }

  // The window's picture once it has stopped changing (input still being worked off).
  std::optional<ScreenImage> SettledShot(const std::string& name, const std::string& window) {
    MoveTo(0, 0);
    std::optional<ScreenImage> previous = Screenshot(name, window);
    std::optional<ScreenImage> current;
    WaitUntil(
        [&] {
          current = Screenshot(name, window);
          const bool settled = previous && current && SameImage(*previous, *current);
          previous = current;
          return settled;
        },
        5s);
    return current;
  }
};

TEST_F(SmallWindowsTest, EveryRefusedDirectoryShowsTheOnePathWarning) {
  ImmutableFolder locked(Host("C:\\locked"));
  ImmutableFolder sealedProduct(Host("C:\\sealed\\Ovelstra"));
  ASSERT_TRUE(locked.sealed() && sealedProduct.sealed()) << "chattr +i is needed to refuse root a folder";
  ASSERT_NO_FATAL_FAILURE(StartWizard());
  Click(wizard(), kConfigurationPage, "btn_show_more");
  ASSERT_TRUE(WaitForHeight(wizard(), 475));

  struct Case {
    const char* directory;
    const char* answer;  // the warning's button that hides it again
    const char* mustNotExist;
  };
  const Case cases[] = {
      {"C:\\missing", "btn_ok", "C:\\missing"},
      {"C:\\locked", "btn_close", "C:\\locked\\Ovelstra"},
      {"C:\\sealed", "btn_ok", "C:\\sealed\\Ovelstra\\.lifile"},
  };
  std::string warning;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    TypeDirectory(c.directory);
    Click(wizard(), kPathAreaShown, "btn_install");
    const std::optional<std::string> shown = WaitForWindow(kPathWarningTitle);
    ASSERT_TRUE(shown) << "no path warning";
    Screenshot(std::string("warning-") + (c.directory + 3));
    if (warning.empty()) warning = *shown;
    EXPECT_EQ(*shown, warning) << "a second path warning window";
    EXPECT_FALSE(std::filesystem::exists(Host(c.mustNotExist)));
    EXPECT_EQ(GeometryOf(wizard())->Height(), 475) << "the wizard left its configuration page";

    Click(warning, kPathWarning, c.answer);
    EXPECT_TRUE(WaitForNoWindow(kPathWarningTitle));
  }
  EXPECT_TRUE(installer_->Running());
}

TEST_F(SmallWindowsTest, ExitConfirmationCancelAndCrossKeepTheWizardAndYesEndsIt) {
  ASSERT_NO_FATAL_FAILURE(StartWizard());
  std::string confirmation;
  for (const char* answer : {"btn_cancel", "btn_close"}) {
    SCOPED_TRACE(answer);
    Click(wizard(), kConfigurationPage, "btn_close");
    const std::optional<std::string> shown = WaitForWindow(kExitConfirmationTitle);
    ASSERT_TRUE(shown);
    if (confirmation.empty()) confirmation = *shown;
    EXPECT_EQ(*shown, confirmation) << "a second confirmation window";
    PressKey(confirmation, "Escape");
    std::this_thread::sleep_for(300ms);  // room for a close that must not come
    EXPECT_TRUE(IsViewable(confirmation)) << "Escape closed the confirmation";

    Click(confirmation, kExitConfirmation, answer);
    EXPECT_TRUE(WaitForNoWindow(kExitConfirmationTitle));
    EXPECT_TRUE(installer_->Running());
    EXPECT_TRUE(IsViewable(wizard()));
  }

  // Cancelling gave the wizard its close button back: it opens the confirmation once more.
  Click(wizard(), kConfigurationPage, "btn_close");
  ASSERT_TRUE(WaitForWindow(kExitConfirmationTitle));
  Screenshot("confirmation");
  Click(confirmation, kExitConfirmation, "btn_ok");
  EXPECT_EQ(installer_->WaitForExit(10s), 0);
  EXPECT_TRUE(VisibleWindows(kWizardTitle).empty());
}

TEST_F(SmallWindowsTest, EscapeChangesNothingAndTheLicenceComesBackAsItWasLeft) {
  ASSERT_NO_FATAL_FAILURE(StartWizard());
  PressKey(wizard(), "Escape");
  // The wizard takes its input in order: once the click after the key has opened the
  // licence, the key has had its effect.
  Click(wizard(), kConfigurationPage, "btn_EULA");
  const std::optional<std::string> licence = WaitForWindow(kLicenceTitle);
  EXPECT_TRUE(installer_->Running()) << "Escape closed the wizard";
  EXPECT_TRUE(IsViewable(wizard()));
  ASSERT_TRUE(licence);
  const std::optional<ScreenImage> opened = SettledShot("licence-opened", *licence);
  const std::optional<Area> area = GeometryOf(*licence);
  ASSERT_TRUE(area);
  ClickAt((area->left + area->right) / 2, (area->top + area->bottom) / 2);
  for (int i = 0; i < 5; ++i) RunCommand({"xdotool", "click", "5"});
  PressKey(*licence, "Escape");
  std::this_thread::sleep_for(300ms);  // room for a close that must not come
  EXPECT_TRUE(IsViewable(*licence)) << "Escape closed the licence";
  const std::optional<ScreenImage> scrolled = SettledShot("licence-scrolled", *licence);
  ASSERT_TRUE(opened && scrolled);
  EXPECT_FALSE(SameImage(*opened, *scrolled)) << "the wheel did not scroll the licence";
  // On a slow run the wheel's last steps can land after the shot above settled: the
  // state the licence is left in is the one just before it is closed.
  const std::optional<ScreenImage> left = SettledShot("licence-left", *licence);
  ASSERT_TRUE(left);

  Click(*licence, kLicence, "btn_close");
  ASSERT_TRUE(WaitForNoWindow(kLicenceTitle));
  Click(wizard(), kConfigurationPage, "btn_EULA");
  const std::optional<std::string> again = WaitForWindow(kLicenceTitle);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *licence) << "a second licence window";
  const std::optional<ScreenImage> reopened = SettledShot("licence-reopened", *again);
  ASSERT_TRUE(reopened);
  EXPECT_TRUE(SameImage(*left, *reopened)) << "the licence came back changed";
}

}  // namespace
}  // namespace e2e
