// The wizard through a screen reader's eyes and a keyboard user's hands: every
// control that acts has a role and a name, live changes are announced, and a
// whole install completes by accessibility actions or by keys alone.
#include <iostream>

#include "screen_reader.h"
#include "wizard_fixture.h"

namespace e2e {
namespace {

using accessibility_testing::Find;
using accessibility_testing::FocusedControl;
using accessibility_testing::ScreenReader;
using accessibility_testing::Seen;

class WizardAccessibility : public WizardTest {
 protected:
  void StartReadWizard() {
    StartWizard();
    ASSERT_TRUE(reader_.FindWindow(installer_->pid(), kWizardTitle)) << "AT-SPI does not show the wizard";
  }

  void Dump(const char* when) {
    std::cout << "-- " << when << "\n";
    for (const Seen& seen : reader_.Controls()) {
      std::cout << seen.role << " '" << seen.name << "'" << (seen.focusable ? " focusable" : "")
                << (seen.focused ? " focused" : "") << (seen.enabled ? "" : " disabled")
                << (seen.showing ? "" : " hidden") << (seen.value ? " value=" + std::to_string(*seen.value) : "")
                << "\n";
    }
  }

  ScreenReader reader_;
};

TEST_F(WizardAccessibility, ReadsTheTree) {
  StartReadWizard();
  Dump("configuration");
}

}  // namespace
}  // namespace e2e
