// The install run's operating-system steps, supplied by the wizard as composition root
// (and by tools/headless_install, which runs the install without a window).
#pragma once

namespace engine {
class Install;
}  // namespace engine

namespace wizard {

// Stopping running copies, the desktop shortcut and the registration, from system/.
void WireSystemSteps(engine::Install& install);

}  // namespace wizard
