// One end-to-end test: a display of its own, a fresh prefix whose browser is a
// recorder, the local services serving the signed demo archive, and the real
// installer, driven by clicks at the places the skin's layouts give its controls.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "desktop.h"
#include "display_session.h"
#include "screen_image.h"
#include "support/local_services.h"
#include "support/temp_prefix.h"

namespace e2e {

// How a window of the skin is laid out at the moment; its size is the window's on screen.
struct WindowLayout {
  std::string file;
  int page = -1;  // shown page of "wizard_setup_tab"; -1: the layout has none
  std::vector<std::pair<std::string, bool>> visibility;
};

inline const WindowLayout kConfigurationPage{"install.xml", 0, {{"more_config_info", false}}};
inline const WindowLayout kPathAreaShown{
    "install.xml", 0, {{"more_config_info", true}, {"btn_show_more", false}, {"btn_hide_more", true}}};
inline const WindowLayout kProgressPage{"install.xml", 1, {{"btn_close", false}, {"btn_min", false}}};
inline const WindowLayout kFinishPage{"install.xml", 2, {}};
inline const WindowLayout kExitConfirmation{"msgBox.xml", -1, {}};
inline const WindowLayout kPathWarning{"pathmsgbox.xml", -1, {}};
inline const WindowLayout kLicence{"eula.xml", -1, {}};

inline constexpr char kWizardTitle[] = "OvelstraSetup";
inline constexpr char kExitConfirmationTitle[] = "SmartMessageBox";
inline constexpr char kPathWarningTitle[] = "PathMessageBox";
inline constexpr char kLicenceTitle[] = "eulaTxt";
inline constexpr char kProductTitle[] = "Ovelstra";

// The version service's answer that points the first download at the primary mirror.
std::string PrimaryMirrorAnswer();
// The local services' behaviour: the version service answers PrimaryMirrorAnswer()
// unless `endpoints` says otherwise; each entry is an endpoint and its JSON object.
std::string ServicesBehaviour(const std::vector<std::pair<std::string, std::string>>& endpoints = {});
// An endpoint's JSON behaviour that answers `body` after waiting `seconds`.
std::string SlowAnswer(const std::string& body, double seconds);


// Controls as they should look: the toolkit's painting of a layout and where each
// control lies in it, in window coordinates.
struct ExpectedLook {
  std::string name;
  ScreenImage reference;
  std::vector<Area> controls;
};

class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the installer and waits until its window (wizard()) shows the first page.
  void StartWizard();
  // Whether the installer still runs, the display's windows and the installer's last output.
  std::string InstallerState();
  const std::string& wizard() const { return wizard_; }

  // Screen area of `control` in `window`, laid out as `layout`.
  std::optional<Area> ControlArea(const std::string& window, const WindowLayout& layout, const std::string& control);
  // Clicks the middle of `control`.
  void Click(const std::string& window, const WindowLayout& layout, const std::string& control);
  // Replaces the text of the directory field (the install-path area must be shown).
  void TypeDirectory(const std::string& directory);

  // A screenshot of the screen, or of one window, kept in this test's folder of pictures, loaded.
  std::optional<ScreenImage> Screenshot(const std::string& name, const std::string& window = "root");
  // How the wizard's `controls` should look in `layout` at the wizard's present size with
  // the given texts and progress values, as the toolkit paints them off screen (kept as
  // reference-<name>.png). Prepared ahead of a state that shows only briefly.
  std::optional<ExpectedLook> PrepareLook(const std::string& name, const WindowLayout& layout,
                                          const std::vector<std::string>& controls,
                                          const std::vector<std::pair<std::string, std::string>>& texts = {},
                                          const std::vector<std::pair<std::string, int>>& progress = {});
  // Waits until the wizard looks as `look` says in one screenshot. The pointer is moved
  // out of the way first, so that no control shows its hover look.
  bool WaitUntilShown(const std::optional<ExpectedLook>& look, std::chrono::milliseconds timeout = 10s);
  // Both at once.
  bool WaitUntilShown(const std::string& name, const WindowLayout& layout, const std::vector<std::string>& controls,
                      const std::vector<std::pair<std::string, std::string>>& texts = {},
                      const std::vector<std::pair<std::string, int>>& progress = {},
                      std::chrono::milliseconds timeout = 10s);

  // Host path of a Windows path in the test's prefix.
  std::string Host(const std::string& windowsPath) const { return prefix_.Host(windowsPath); }
  // Addresses the recorder registered as browser was handed, one per start.
  std::vector<std::string> BrowserStarts() const;
  // Requests the local services received, by endpoint.
  std::vector<testing_support::RecordedRequest> RequestsTo(const std::string& endpoint) const;

  testing_support::TempPrefix prefix_;
  testing_support::TempDirectory work_;
  std::unique_ptr<DisplaySession> display_;
  std::unique_ptr<testing_support::LocalServices> services_;
  std::unique_ptr<ChildProcess> installer_;
  std::string wizard_;
  std::string pictures_;

 private:
  void RegisterBrowserRecorder();
  std::vector<std::string> ProbeArguments(const WindowLayout& layout, int width, int height) const;
};

}  // namespace e2e
