// The wizard through a screen reader's eyes and a keyboard user's hands: every
// control that acts has a role and a name, live changes are announced, and a
// whole install completes by accessibility actions or by keys alone (no mouse).
#include <algorithm>
#include <filesystem>
#include <iostream>

#include "screen_reader.h"
#include "wizard_fixture.h"

namespace e2e {
namespace {

using accessibility_testing::Find;
using accessibility_testing::FocusedControl;
using accessibility_testing::Heard;
using accessibility_testing::ScreenReader;
using accessibility_testing::Seen;

constexpr char kDefaultDirectory[] = "C:\\Program Files (x86)";

// Being in the accessibility tree is not enough: a control that is found but not showing counts as
// absent here, so waiting on this waits for visibility.
bool Shows(const std::vector<Seen>& controls, const std::string& role, const std::string& name) {
  std::optional<Seen> seen = Find(controls, role, name);
  return seen && seen->showing;
}

// Compares the name only, not the role. With nothing focused the result is false.
bool Focuses(const std::vector<Seen>& controls, const std::string& name) {
  std::optional<Seen> focused = FocusedControl(controls);
  return focused && focused->name == name;
}

// The type is matched by its beginning, so "object:children-changed" also accepts a longer type
// such as "object:children-changed:add". An empty `source` accepts an event from any object.
bool HeardFrom(const std::vector<Heard>& heard, const std::string& typePrefix, const std::string& source) {
  return std::any_of(heard.begin(), heard.end(), [&](const Heard& event) {
    return event.type.starts_with(typePrefix) && (source.empty() || event.source == source);
  });
}

class WizardAccessibility : public WizardTest {
 protected:
  // A fatal failure inside StartWizard would only leave StartWizard. The wrapper makes this method
  // return too, before `installer_` is used to look up the window by process and title.
  void StartReadWizard() {
    ASSERT_NO_FATAL_FAILURE(StartWizard());
    ASSERT_TRUE(reader_.FindWindow(installer_->pid(), kWizardTitle)) << "AT-SPI does not show the wizard";
  }

  // The controls that act (a screen reader offers them as focusable) and can be seen.
  std::vector<Seen> ActingControls() {
    // Keeps the order Controls() gives, depth first, which the first test compares position by
    // position.
    std::vector<Seen> acting;
    for (const Seen& seen : reader_.Controls()) {
      if (seen.focusable && seen.showing) acting.push_back(seen);
    }
    return acting;
  }

  // Prints the acting controls for the test log and asserts nothing, so a nameless control shows
  // up here as '' and fails only where a test checks it.
  void Report(const char* page) {
    std::vector<Seen> acting = ActingControls();
    auto named = std::count_if(acting.begin(), acting.end(), [](const Seen& seen) { return !seen.name.empty(); });
    std::cout << page << ": " << acting.size() << " controls act, " << named << " named:";
    for (const Seen& seen : acting) std::cout << " [" << seen.role << " '" << seen.name << "']";
    std::cout << "\n";
  }

  // Presses Tab (or Shift+Tab) and waits until the screen reader hears the focus on `name`.
  bool TabTo(const std::string& name, bool backwards = false) {
    PressKey(wizard(), backwards ? "shift+Tab" : "Tab");
    // Focus reaches the accessibility tree some time after the key press, so the state is waited
    // for, not read once. Every step of a Tab walk must succeed before the next, since each key
    // starts from the focus the last one left.
    return reader_.WaitUntil([&](const std::vector<Seen>& controls) { return Focuses(controls, name); }, 5s);
  }

  // The progress page announces its changes, then the finish page comes with "Start Now".
  void ExpectProgressAnnouncedUntilFinish() {
    // Events pile up in the reader during this wait, and TakeHeard below collects them in one go.
    // Callers empty the log just before starting the install, so that earlier events cannot
    // satisfy the checks.
    ASSERT_TRUE(reader_.WaitUntil([](const auto& controls) { return Shows(controls, "push button", "Start Now"); },
                                  60s))
        << "the finish page did not come";
    std::vector<Heard> heard = reader_.TakeHeard();
    EXPECT_TRUE(HeardFrom(heard, "object:property-change:accessible-value", "Installation progress"));
    // The source is the object's name, so the status text is recognised by its ending: "Copying
    // 40%" would match, "Copying" would not.
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const Heard& event) {
      return event.type == "object:property-change:accessible-name" && event.source.ends_with("%");
    })) << "the status text";
    EXPECT_TRUE(HeardFrom(heard, "object:children-changed", "")) << "the page switch";
    EXPECT_TRUE(HeardFrom(heard, "object:visible-data-changed", ""));
  }

  // The installer's exit is awaited first, so the product window is looked for once the installer
  // has gone, and must stand without it.
  void ExpectInstalledAndProductStarted() {
    EXPECT_EQ(installer_->WaitForExit(15s), 0);
    EXPECT_TRUE(WaitForWindow(kProductTitle)) << "the product did not start";
    EXPECT_TRUE(std::filesystem::is_regular_file(Host("C:\\Program Files (x86)\\Ovelstra\\Ovelstra.exe")));
  }

  // Built with the fixture, so it already listens when the test body starts the wizard. Events
  // from the start-up are therefore in its log until a test takes them.
  ScreenReader reader_;
};

TEST_F(WizardAccessibility, EveryControlThatActsHasItsRoleAndNameAndEscapeDoesNothing) {
  StartReadWizard();
  // In depth-first order, since the loop below pairs each entry with the acting control at the
  // same index.
  const std::vector<std::pair<std::string, std::string>> configuration = {
      {"push button", "Minimize"}, {"push button", "Close"},
      {"push button", "INSTALL"},  {"link", "License Agreement"},
      {"push button", "Customize Installation"}};
  std::vector<Seen> acting = ActingControls();
  // Must be fatal: the loop runs to the size of `acting` and indexes `configuration` with it, so a
  // sixth control would read past the end.
  ASSERT_EQ(acting.size(), configuration.size());
  for (std::size_t i = 0; i < acting.size(); ++i) {
    EXPECT_EQ(acting[i].role, configuration[i].first) << i;
    EXPECT_EQ(acting[i].name, configuration[i].second) << i;
    EXPECT_TRUE(acting[i].enabled) << acting[i].name;
    // Act does a control's first action, so "click" has to be there, and as the only one.
    EXPECT_EQ(acting[i].actions, std::vector<std::string>{"click"}) << acting[i].name;
  }
  // The label is looked up among all controls because ActingControls leaves out what cannot take
  // the focus.
  EXPECT_TRUE(Shows(reader_.Controls(), "label", "By clicking 'Install', You agree to the "));
  Report("configuration page");

  PressKey(wizard(), "Escape");
  // Empties the log, so the children-changed event expected after the install-path area opens
  // cannot be one from the start-up.
  reader_.TakeHeard();
  EXPECT_TRUE(IsViewable(wizard())) << "Escape closed the wizard";
  EXPECT_EQ(ActingControls().size(), configuration.size());

  ASSERT_TRUE(reader_.Act("push button", "Customize Installation"));
  ASSERT_TRUE(reader_.WaitUntil([](const auto& controls) { return Shows(controls, "push button", "Browse…"); }))
      << "the install-path area did not open";
  EXPECT_TRUE(HeardFrom(reader_.TakeHeard(), "object:children-changed", ""));
  std::vector<Seen> controls = reader_.Controls();
  // The lookup needs both the role and the label's text as the name, so a field that is shown but
  // not tied to its label is not found.
  std::optional<Seen> field = Find(controls, "text", "Installation Path");
  ASSERT_TRUE(field) << "the directory field is not named by its label";
  EXPECT_TRUE(field->showing);
  EXPECT_EQ(field->text, kDefaultDirectory);
  Report("install-path area shown");
  // Repeats the name check with the area open, when controls that the fixed list above does not
  // cover have joined the page.
  for (const Seen& seen : ActingControls()) EXPECT_FALSE(seen.name.empty()) << seen.role;

  ASSERT_TRUE(reader_.Act("link", "License Agreement"));
  // A reader holds one window at a time, so the licence window gets its own and `reader_` stays
  // with the wizard.
  ScreenReader licence;
  ASSERT_TRUE(licence.FindWindow(installer_->pid(), kLicenceTitle)) << "the licence window";
  std::vector<Seen> licenceControls = licence.Controls();
  EXPECT_TRUE(Find(licenceControls, "push button", "Close"));
  EXPECT_TRUE(Find(licenceControls, "label", "OVELSTRA END USER LICENSE AGREEMENT"));
  // Counting labels shows that the text itself can be read, line by line, and not just its title.
  auto lines = std::count_if(licenceControls.begin(), licenceControls.end(),
                             [](const Seen& seen) { return seen.role == "label"; });
  EXPECT_GT(lines, 100) << "the licence text";
}

// Walks the focus through the page and back, then installs. Each key acts on whatever the step
// before left focused, so the order of the steps matters.
TEST_F(WizardAccessibility, AWholeInstallByKeysAlone) {
  StartReadWizard();
  // Reading order: the window's buttons at the top, then the page.
  ASSERT_TRUE(TabTo("Minimize"));
  ASSERT_TRUE(TabTo("Close"));
  ASSERT_TRUE(TabTo("INSTALL"));
  ASSERT_TRUE(TabTo("License Agreement"));
  ASSERT_TRUE(TabTo("Customize Installation"));
  // Five controls act, so the sixth Tab has to come back to the first; Shift+Tab from there has to
  // reach the last.
  ASSERT_TRUE(TabTo("Minimize")) << "round the end";
  ASSERT_TRUE(TabTo("Customize Installation", true)) << "and back";
  // TabTo looks at the focused state only; this checks that the change was also raised as an
  // event, which is what a screen reader speaks from.
  EXPECT_TRUE(HeardFrom(reader_.TakeHeard(), "object:state-changed:focused", "Customize Installation"));
  Screenshot("focus-ring");

  // Shift+Tab left the focus on "Customize Installation", so Space presses that button.
  PressKey(wizard(), "space");
  ASSERT_TRUE(reader_.WaitUntil([](const auto& controls) { return Shows(controls, "push button", "Browse…"); }))
      << "Space did not open the install-path area";
  // Opening the area must leave the focus on the button, so that one Tab leads into the field
  // below it.
  ASSERT_TRUE(TabTo("Installation Path")) << "the native field is in the Tab order";
  ASSERT_TRUE(TabTo("Browse…"));
  ASSERT_TRUE(TabTo("Installation Path", true));
  ASSERT_TRUE(TabTo("Customize Installation", true));
  ASSERT_TRUE(TabTo("License Agreement", true));
  ASSERT_TRUE(TabTo("INSTALL", true));
  // Drops the events of the Tab walk and of the opened area, whose changes could otherwise pass
  // for the page switch checked after the install.
  reader_.TakeHeard();

  PressKey(wizard(), "Return");
  ExpectProgressAnnouncedUntilFinish();
  // The number of Tabs to "Start Now" is not fixed: none is pressed if it already has the focus,
  // and four at most. The wait after the loop allows for the last key's focus arriving late.
  for (int presses = 0; presses < 4 && !Focuses(reader_.Controls(), "Start Now"); ++presses) PressKey(wizard(), "Tab");
  ASSERT_TRUE(reader_.WaitUntil([](const auto& controls) { return Focuses(controls, "Start Now"); }, 5s));
  PressKey(wizard(), "Return");
  ExpectInstalledAndProductStarted();
  std::cout << "keyboard-only install: completed\n";
}

TEST_F(WizardAccessibility, AWholeInstallByAccessibilityActionsAlone) {
  StartReadWizard();
  // Start-up events must not count as announcements of the install.
  reader_.TakeHeard();
  ASSERT_TRUE(reader_.Act("push button", "INSTALL"));
  ASSERT_TRUE(reader_.WaitUntil([](const auto& controls) {
    std::optional<Seen> bar = Find(controls, "progress bar", "Installation progress");
    // `value` is tested for being present, not for its size, so a bar at 0 passes while one that
    // exposes no value does not.
    return bar && bar->showing && bar->value;
  })) << "the progress page with its bar";
  ExpectProgressAnnouncedUntilFinish();
  ASSERT_TRUE(reader_.Act("push button", "Start Now"));
  ExpectInstalledAndProductStarted();
}

}  // namespace
}  // namespace e2e
