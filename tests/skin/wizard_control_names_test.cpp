// Every control the program uses, by the one table its code names them with, against
// each window's layout in the built skin package as the toolkit builds it.
#include <gtest/gtest.h>

#include "skin_fixture.h"
#include "toolkit/fonts.h"
#include "toolkit/layout_builder.h"
#include "toolkit/window_content.h"
#include "wizard/wizard_control_names.h"

namespace {

TEST(ControlNames, EveryControlTheProgramUsesIsInItsWindowsLayoutWithItsKind) {
  toolkit::SharedFonts().Clear();
  toolkit_testing::UseRealSkin();
  for (const wizard::LayoutControlNames& layout : wizard::kLayoutControlNames) {
    toolkit::WindowContent content;
    ASSERT_TRUE(toolkit_testing::BuildSized(layout.layoutFile, content));
    for (const wizard::ControlName& wanted : layout.controls) {
      const toolkit::Control* control = content.FindControl(wanted.name);
      ASSERT_NE(control, nullptr) << layout.layoutFile << " " << wanted.name;
      EXPECT_EQ(control->ClassName(), wanted.kind) << layout.layoutFile << " " << wanted.name;
    }
  }
}

}  // namespace
