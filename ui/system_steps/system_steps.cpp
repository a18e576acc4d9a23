/*
 * Hands the install its operating-system steps as callbacks that forward to system_integration.
 * The lambdas capture nothing, so they may outlive this call.
 */
#include "wizard/system_steps.h"

#include "engine/install.h"
#include "product/product_constants.h"
#include "system/process_control.h"
#include "system/registration.h"
#include "system/shortcut.h"

using engine::Install;

namespace wizard {

void WireSystemSteps(Install& install) {
  Install::SystemSteps steps;
  steps.stopRunningProduct = [](const std::string& executableName) {
    system_integration::StopRunningProduct(executableName.c_str());
  };
  steps.createDesktopShortcut = [](const std::string& target, const std::string& name, int iconIndex) {
    system_integration::CreateDesktopShortcut(target.c_str(), name.c_str(), iconIndex);
  };
  steps.registerInstallation = [](const std::string& installedVersion) {
    system_integration::RegisterInstallation(installedVersion);
  };
  // Comes last because `steps` is moved from; a step assigned afterwards would not reach the
  // install.
  install.SetSystemSteps(std::move(steps));
}

}  // namespace wizard
