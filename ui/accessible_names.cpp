/*
 * Looks up each layout name of a fixed table in the window and gives the control found its
 * accessible name; a name the window lacks is skipped without an error.
 */
#include "accessible_names.h"

#include "wizard/wizard_control_names.h"

namespace wizard {
namespace {

struct AccessibleName {
  const char* control;
  const char* name;
};

constexpr AccessibleName kNames[] = {
    {kCloseButton.name, "Close"},
    {kMinimizeButton.name, "Minimize"},
    {kProgressBar.name, "Installation progress"},
};

}  // namespace

void NameImageOnlyControls(toolkit::WindowImplBase& window) {
  for (const AccessibleName& entry : kNames) {
    if (toolkit::Control* control = window.FindControl(entry.control)) control->SetAccessibleName(entry.name);
  }
}

}  // namespace wizard
