// The wizard window's controls that the program uses: each one's name in its layout and
// its kind, the toolkit's class name. The window finds them all once its layout is built,
// and a test checks them against the skin package, so a renamed control fails there.
#pragma once

#include <array>

namespace wizard {

struct ControlName {
  const char* name;
  const char* kind;
};

inline constexpr char kWizardLayoutFile[] = "install.xml";

inline constexpr ControlName kPagesControl{"wizard_setup_tab", "TabLayout"};
inline constexpr ControlName kCloseButton{"btn_close", "Button"};
inline constexpr ControlName kMinimizeButton{"btn_min", "Button"};
inline constexpr ControlName kLicenceButton{"btn_EULA", "Button"};
inline constexpr ControlName kShowPathAreaButton{"btn_show_more", "Button"};
inline constexpr ControlName kHidePathAreaButton{"btn_hide_more", "Button"};
inline constexpr ControlName kPathArea{"more_config_info", "VerticalLayout"};
inline constexpr ControlName kDirectoryField{"edit_dir", "RichEdit"};
inline constexpr ControlName kPickFolderButton{"btn_select_dir", "Button"};
inline constexpr ControlName kInstallButton{"btn_install", "Button"};
inline constexpr ControlName kSlideshowPicture{"progress_png", "VerticalLayout"};
inline constexpr ControlName kProgressBar{"slr_progress", "Progress"};
inline constexpr ControlName kProgressTip{"progress_tip", "Label"};
inline constexpr ControlName kHideButton{"btn_hide", "Button"};
inline constexpr ControlName kLaunchButton{"btn_exec", "Button"};

inline constexpr std::array kWizardControlNames{
    kPagesControl,     kCloseButton,      kMinimizeButton,   kLicenceButton, kShowPathAreaButton,
    kHidePathAreaButton, kPathArea,       kDirectoryField,   kPickFolderButton, kInstallButton,
    kSlideshowPicture, kProgressBar,      kProgressTip,      kHideButton,    kLaunchButton,
};

}  // namespace wizard
