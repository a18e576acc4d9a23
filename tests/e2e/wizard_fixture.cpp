/*
 * Sets up the surroundings of one test and drives the wizard from outside, by pointer, keyboard
 * and screenshots. A layout probe run as a separate program tells where a control lies in a window
 * of a given size, and can paint the layout as a reference picture. Clicks use those places plus
 * the window's position on screen; the waits compare the same places in fresh screenshots with the
 * reference. Most of this rests on wizard_, so StartWizard has to succeed before the wizard is
 * clicked or compared.
 */
#include "wizard_fixture.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "product/product_constants.h"
#include "state_readers.h"
#include "win32_stand_in/prefix.h"
#include "winapi.h"

namespace e2e {

namespace {

std::string TestName() {
  // Set only while a test is running, SetUp and TearDown included; elsewhere the pointer is null.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "." + info->name();
}

void CopyDemoArchive(const std::string& folder) {
  // The empty suffix copies the archive itself, the second its signature. Both get the name
  // ovelstra.zip, so that they still belong together.
  for (const char* suffix : {"", ".minisig"}) {
    std::filesystem::copy_file(std::string(E2E_DEMO_ARCHIVE) + suffix, folder + "/ovelstra.zip" + suffix,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

std::string LastLines(const std::string& path, std::size_t count) {
  std::ifstream file(path);
  std::deque<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    lines.push_back(line);
    // Dropping the oldest line at once keeps at most count lines in memory, however long the log
    // is. A file that does not exist gives an empty text.
    if (lines.size() > count) lines.pop_front();
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

std::string PrimaryMirrorAnswer() { return "{\"code\":0,\"durl\":\"" + endpoints::PrimaryMirrorUrl() + "\"}"; }

std::string ServicesBehaviour(const std::vector<std::pair<std::string, std::string>>& endpoints) {
  std::string json = "{";
  bool versionGiven = false;
  for (const auto& [endpoint, behaviour] : endpoints) {
    // A size above 1 means that an entry already follows the opening brace, so a comma is due. The
    // behaviour is inserted as it stands and has to be valid JSON; only the endpoint's name is
    // quoted here.
    json += (json.size() > 1 ? ", " : "") + testing_support::JsonString(endpoint) + ": " + behaviour;
    versionGiven = versionGiven || endpoint == "version";
  }
  if (!versionGiven) {
    // With no entries at all the result is an object holding just the version endpoint, so the
    // default argument still gives an installer its download address.
    json += std::string(json.size() > 1 ? ", " : "") + "\"version\": {\"mode\": \"answer\", \"body\": " +
            testing_support::JsonString(PrimaryMirrorAnswer()) + "}";
  }
  return json + "}";
}

std::string SlowAnswer(const std::string& body, double seconds) {
  // The body is sent as a single part, so the delay counts once. A wait of 3 is written as
  // 3.000000, which is a valid JSON number.
  return "{\"mode\": \"answer\", \"parts\": [" + testing_support::JsonString(body) +
         "], \"part_delay\": " + std::to_string(seconds) + "}";
}



void WizardTest::SetUp() {
  pictures_ = std::string(E2E_PICTURES_DIR) + "/" + TestName();
  // Pictures of an earlier run are removed first, so that whatever lies in the folder afterwards
  // belongs to this run.
  std::filesystem::remove_all(pictures_);
  std::filesystem::create_directories(pictures_);
  display_ = std::make_unique<DisplaySession>(pictures_);
  // A fatal failure in SetUp keeps the test body from running, but TearDown still follows,
  // possibly with installer_ and services_ unset.
  ASSERT_TRUE(display_->ready()) << "no display with a window manager";
  services_ = std::make_unique<testing_support::LocalServices>(ServicesBehaviour());
  ASSERT_TRUE(services_->ready()) << "the local services did not come up";
  CopyDemoArchive(services_->filesDirectory());
  RegisterBrowserRecorder();
}

void WizardTest::TearDown() {
  // The picture has to be taken before the resets below, while the windows are still there. The
  // installer goes before the display it draws on.
  if (HasFailure()) Screenshot("at-failure");
  installer_.reset();
  display_.reset();
}

void WizardTest::RegisterBrowserRecorder() {
  // The program is named by its Windows path; its arguments reach it as written.
  const std::string command = "\"" + win32::WindowsPath(E2E_BROWSER_RECORDER) + "\" \"" + work_.path() +
                              "/browser.log\" \"%1\"";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // A null value name sets the key's default value, where the shell looks for the command. The
  // size counts the terminating zero, as REG_SZ asks for, hence the + 1.
  ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                           static_cast<DWORD>(command.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

std::string WizardTest::InstallerState() {
  // A wait of zero seconds only asks: no value means that the installer has not ended.
  const std::optional<int> exitCode = installer_->WaitForExit(0s);
  // In the xdotool chain %@ stands for all windows the search found, so the name of each visible
  // window is printed, not just the first.
  return (exitCode ? "the installer ended with " + std::to_string(*exitCode) : std::string("the installer still runs")) +
         "; windows on the display:\n" + RunCommand({"xdotool", "search", "--onlyvisible", "--name", ".", "getwindowname", "%@"}).output +
         "the installer's last output:\n" + LastLines(pictures_ + "/installer.log", 20);
}

void WizardTest::StartWizard() {
  installer_ = std::make_unique<ChildProcess>(std::vector<std::string>{OVELSTRA_SETUP_EXE}, pictures_ + "/installer.log");
  ASSERT_NE(installer_->pid(), 0);
  std::optional<std::string> window = WaitForWindow(kWizardTitle, 30s);
  ASSERT_TRUE(window) << "the wizard window did not appear; " << InstallerState();
  // Has to be set before the wait below, because PrepareLook and WaitUntilShown take the window
  // from wizard_.
  wizard_ = *window;
  // Clicks count only once the wizard has painted its first page.
  ASSERT_TRUE(WaitUntilShown("started", kConfigurationPage, {"btn_install"})) << "the first page was not painted";
}

std::vector<std::string> WizardTest::ProbeArguments(const WindowLayout& layout, int width, int height) const {
  std::vector<std::string> arguments = {E2E_LAYOUT_PROBE, E2E_SKIN_PACKAGE, layout.file, std::to_string(width),
                                        std::to_string(height)};
  // Layouts without the tab control carry -1 and get no --page option.
  if (layout.page >= 0) arguments.insert(arguments.end(), {"--page", "wizard_setup_tab", std::to_string(layout.page)});
  for (const auto& [control, visible] : layout.visibility) {
    arguments.insert(arguments.end(), {"--visible", control, visible ? "1" : "0"});
  }
  return arguments;
}

std::optional<Area> WizardTest::ControlArea(const std::string& window, const WindowLayout& layout,
                                            const std::string& control) {
  const std::optional<Area> geometry = GeometryOf(window);
  if (!geometry) return std::nullopt;
  std::vector<std::string> arguments = ProbeArguments(layout, geometry->Width(), geometry->Height());
  arguments.push_back(control);
  std::istringstream answer(RunCommand(arguments).output);
  std::string name;
  Area area;
  // The probe answers with the control's name and four numbers. The name is read just to get past
  // it; an answer that is short or not numeric means that the control has no place.
  if (!(answer >> name >> area.left >> area.top >> area.right >> area.bottom)) return std::nullopt;
  // From window to screen coordinates: with the window at left 600, a control from 200 to 300 lies
  // at 800 to 900, and Click goes to 850.
  return Area{geometry->left + area.left, geometry->top + area.top, geometry->left + area.right,
              geometry->top + area.bottom};
}

void WizardTest::Click(const std::string& window, const WindowLayout& layout, const std::string& control) {
  const std::optional<Area> area = ControlArea(window, layout, control);
  // A failure here returns from Click without clicking; the calling test goes on unless it checks
  // for fatal failures.
  ASSERT_TRUE(area) << "no place for " << control << " in " << layout.file;
  ClickAt((area->left + area->right) / 2, (area->top + area->bottom) / 2);
}

void WizardTest::TypeDirectory(const std::string& directory) {
  Click(wizard_, kPathAreaShown, "edit_dir");
  // Selecting everything and deleting it first makes the typed path replace the old one instead of
  // being added to it. The click before gives the field the keyboard.
  PressKeys("ctrl+a");
  PressKeys("BackSpace");
  TypeText(directory);
}

std::optional<ScreenImage> WizardTest::Screenshot(const std::string& name, const std::string& window) {
  // A repeated name overwrites the file, so after a polling wait the folder holds the last picture
  // taken.
  const std::string path = pictures_ + "/" + name + ".png";
  if (!SaveWindowShot(window, path)) return std::nullopt;
  return ScreenImage::Load(path);
}

std::optional<ExpectedLook> WizardTest::PrepareLook(const std::string& name, const WindowLayout& layout,
                                                    const std::vector<std::string>& controls,
                                                    const std::vector<std::pair<std::string, std::string>>& texts,
                                                    const std::vector<std::pair<std::string, int>>& progress) {
  const std::optional<Area> geometry = GeometryOf(wizard_);
  if (!geometry) return std::nullopt;
  const std::string path = pictures_ + "/reference-" + name + ".png";
  std::vector<std::string> arguments = ProbeArguments(layout, geometry->Width(), geometry->Height());
  for (const auto& [control, text] : texts) arguments.insert(arguments.end(), {"--text", control, text});
  for (const auto& [control, value] : progress) {
    arguments.insert(arguments.end(), {"--progress", control, std::to_string(value)});
  }
  arguments.insert(arguments.end(), {"--png", path});
  // The control names come last, after all options; the probe prints one place for each, read back
  // below.
  arguments.insert(arguments.end(), controls.begin(), controls.end());
  const CommandResult probe = RunCommand(arguments);
  if (probe.exitCode != 0) return std::nullopt;
  std::optional<ScreenImage> reference = ScreenImage::Load(path);
  if (!reference) return std::nullopt;
  ExpectedLook look{name, *reference, {}};
  std::istringstream answer(probe.output);
  std::string control;
  for (Area area; answer >> control >> area.left >> area.top >> area.right >> area.bottom;) {
    look.controls.push_back(area);
  }
  // With a place missing, WaitUntilShown would compare fewer controls than asked for, and with
  // none at all it would succeed on any screen.
  if (look.controls.size() != controls.size()) return std::nullopt;
  return look;
}

bool WizardTest::WaitUntilShown(const std::optional<ExpectedLook>& look, std::chrono::milliseconds timeout) {
  // A look that could not be prepared fails at once instead of using up the timeout.
  if (!look) return false;
  MoveTo(0, 0);
  return WaitUntil(
      [&] {
        // Position and picture are taken anew in every round, so a window that moves or is still
        // painting is simply tried again.
        const std::optional<Area> geometry = GeometryOf(wizard_);
        const std::optional<ScreenImage> screen = Screenshot(look->name);
        if (!geometry || !screen) return false;
        for (const Area& control : look->controls) {
          const Area onScreen{geometry->left + control.left, geometry->top + control.top,
                              geometry->left + control.right, geometry->top + control.bottom};
          // The screenshot shows the whole screen, the reference just the window, so the window's
          // position is taken off again: with the window at left 600, a control at 10 is read at
          // 610 on screen and at 10 in the reference. One differing pixel fails the round.
          if (!screen->SameAs(look->reference, onScreen, -geometry->left, -geometry->top)) return false;
        }
        return true;
      },
      timeout);
}

bool WizardTest::WaitUntilShown(const std::string& name, const WindowLayout& layout,
                                const std::vector<std::string>& controls,
                                const std::vector<std::pair<std::string, std::string>>& texts,
                                const std::vector<std::pair<std::string, int>>& progress,
                                std::chrono::milliseconds timeout) {
  // The reference is painted once, at the size the wizard has now, and the timeout covers only the
  // comparing. After a step that resizes the wizard, wait for the new height first.
  return WaitUntilShown(PrepareLook(name, layout, controls, texts, progress), timeout);
}

// Empty as long as the browser was not started, since the log need not exist then.
std::vector<std::string> WizardTest::BrowserStarts() const { return ReadLines(work_.path() + "/browser.log"); }

std::vector<testing_support::RecordedRequest> WizardTest::RequestsTo(const std::string& endpoint) const {
  return services_->RequestsTo(endpoint);
}

}  // namespace e2e
