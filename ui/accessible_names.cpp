#include "accessible_names.h"

namespace wizard {
namespace {

struct AccessibleName {
  const char* control;
  const char* name;
};

constexpr AccessibleName kNames[] = {
    {"btn_close", "Close"},
    {"btn_min", "Minimize"},
    {"slr_progress", "Installation progress"},
};

}  // namespace

void NameImageOnlyControls(toolkit::WindowImplBase& window) {
  for (const AccessibleName& entry : kNames) {
    if (toolkit::Control* control = window.FindControl(entry.control)) control->SetAccessibleName(entry.name);
  }
}

}  // namespace wizard
