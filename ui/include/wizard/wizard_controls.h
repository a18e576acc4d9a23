// The wizard window's controls, looked up once when its layout is built.
#pragma once

#include <optional>
#include <string>

#include "toolkit/container.h"
#include "toolkit/progress.h"
#include "toolkit/rich_edit.h"
#include "toolkit/text_controls.h"
#include "toolkit/window_impl_base.h"

namespace wizard {

struct WizardControls {
  toolkit::TabLayout* pages;
  toolkit::Button* close;
  toolkit::Button* minimize;
  toolkit::Button* licence;
  toolkit::Button* showPathArea;
  toolkit::Button* hidePathArea;
  toolkit::VerticalLayout* pathArea;
  toolkit::RichEdit* directoryField;
  toolkit::Button* pickFolder;
  toolkit::Button* install;
  toolkit::VerticalLayout* slideshowPicture;
  toolkit::Progress* progressBar;
  toolkit::Label* progressTip;
  toolkit::Button* hide;
  toolkit::Button* launch;
};

struct WizardControlsLookup {
  std::optional<WizardControls> controls;
  std::string error;  // the first control missing or of another kind, when controls is empty
};

// Every control of the table in wizard_control_names.h, each of its stated kind.
WizardControlsLookup FindWizardControls(const toolkit::WindowImplBase& window);

}  // namespace wizard
