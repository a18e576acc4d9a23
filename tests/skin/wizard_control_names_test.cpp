// Every control the wizard window uses, by the one table its code finds them with,
// against the layouts of the built skin package as the toolkit builds them.
#include <gtest/gtest.h>

#include "skin_fixture.h"
#include "toolkit/fonts.h"
#include "toolkit/layout_builder.h"
#include "toolkit/window_content.h"
#include "wizard/wizard_control_names.h"

namespace {

TEST(WizardControlNames, EveryControlTheWindowUsesIsInItsLayoutWithItsKind) {
  toolkit::SharedFonts().Clear();
  toolkit_testing::UseRealSkin();
  toolkit::WindowContent content;
  ASSERT_TRUE(toolkit_testing::BuildSized(wizard::kWizardLayoutFile, content));
  for (const wizard::ControlName& wanted : wizard::kWizardControlNames) {
    const toolkit::Control* control = content.FindControl(wanted.name);
    ASSERT_NE(control, nullptr) << wanted.name;
    EXPECT_EQ(control->ClassName(), wanted.kind) << wanted.name;
  }
}

}  // namespace
