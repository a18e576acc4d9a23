/*
 * Collects the wizard's controls from a built window into one struct of typed pointers. A finder
 * looks up each table entry and remembers the first problem; the caller gets either the complete
 * set or no set and an error text.
 */
#include "wizard/wizard_controls.h"

#include "wizard/wizard_control_names.h"

namespace wizard {
namespace {

// Looks controls up by their table entries and keeps the first one that is missing or
// of another kind.
class ControlFinder {
 public:
  explicit ControlFinder(const toolkit::WindowImplBase& window) : window_(window) {}

  template <class Kind>
  Kind* Find(const ControlName& wanted) {
    toolkit::Control* control = window_.FindControl(wanted.name);
    // Both tests must pass. A class derived from Kind that reports another class name is refused,
    // although the cast alone would accept it.
    Kind* found = control && control->ClassName() == wanted.kind ? dynamic_cast<Kind*>(control) : nullptr;
    // Later failures do not overwrite the first, and the search goes on after it.
    if (!found && error_.empty()) error_ = Describe(wanted, control);
    return found;
  }

  const std::string& error() const { return error_; }

 private:
  static std::string Describe(const ControlName& wanted, const toolkit::Control* control) {
    const std::string layout = kWizardLayoutFile;
    if (!control) return layout + " has no control " + wanted.name;
    return std::string(wanted.name) + " in " + layout + " is a " + std::string(control->ClassName()) + ", not a " +
           wanted.kind;
  }

  // Held by reference, so the window must outlive the finder.
  const toolkit::WindowImplBase& window_;
  std::string error_;
};

}  // namespace

WizardControlsLookup FindWizardControls(const toolkit::WindowImplBase& window) {
  ControlFinder finder(window);
  // Braced initialisers are evaluated in order, so the reported error belongs to the topmost
  // failing entry.
  const WizardControls controls{
      .pages = finder.Find<toolkit::TabLayout>(kPagesControl),
      .close = finder.Find<toolkit::Button>(kCloseButton),
      .minimize = finder.Find<toolkit::Button>(kMinimizeButton),
      .licence = finder.Find<toolkit::Button>(kLicenceButton),
      .showPathArea = finder.Find<toolkit::Button>(kShowPathAreaButton),
      .hidePathArea = finder.Find<toolkit::Button>(kHidePathAreaButton),
      .pathArea = finder.Find<toolkit::VerticalLayout>(kPathArea),
      .directoryField = finder.Find<toolkit::RichEdit>(kDirectoryField),
      .pickFolder = finder.Find<toolkit::Button>(kPickFolderButton),
      .install = finder.Find<toolkit::Button>(kInstallButton),
      .slideshowPicture = finder.Find<toolkit::VerticalLayout>(kSlideshowPicture),
      .progressBar = finder.Find<toolkit::Progress>(kProgressBar),
      .progressTip = finder.Find<toolkit::Label>(kProgressTip),
      .hide = finder.Find<toolkit::Button>(kHideButton),
      .launch = finder.Find<toolkit::Button>(kLaunchButton),
  };
  if (!finder.error().empty()) return {std::nullopt, finder.error()};
  // Reached only when every lookup succeeded, so no pointer in the set is null.
  return {controls, {}};
}

}  // namespace wizard
