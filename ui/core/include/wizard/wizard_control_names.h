// The controls that the program uses in each window's layout: each one's name and its
// kind, the toolkit's class name. The wizard window finds its own once its layout is
// built, the small windows tell their buttons apart by name, and a test checks them all
// against the skin package, so a renamed control fails there.
#pragma once

#include <array>
#include <span>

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

// The small windows' layouts and the buttons they are told apart by when clicked. The path
// warning's every click only hides it, whichever button it was.
inline constexpr char kExitConfirmationLayoutFile[] = "msgBox.xml";
inline constexpr char kPathWarningLayoutFile[] = "pathmsgbox.xml";
inline constexpr char kLicenceLayoutFile[] = "eula.xml";
inline constexpr char kPrivacyPolicyLayoutFile[] = "privacypolicy.xml";

inline constexpr ControlName kSmallWindowCloseButton{"btn_close", "Button"};
inline constexpr ControlName kOkButton{"btn_ok", "Button"};
inline constexpr ControlName kCancelButton{"btn_cancel", "Button"};

inline constexpr std::array kExitConfirmationControlNames{kSmallWindowCloseButton, kOkButton, kCancelButton};
inline constexpr std::array kDocumentControlNames{kSmallWindowCloseButton};

struct LayoutControlNames {
  const char* layoutFile;
  std::span<const ControlName> controls;
};

// Every window's layout with the controls the program uses in it.
inline constexpr LayoutControlNames kLayoutControlNames[] = {
    {kWizardLayoutFile, kWizardControlNames},
    {kExitConfirmationLayoutFile, kExitConfirmationControlNames},
    {kPathWarningLayoutFile, {}},
    {kLicenceLayoutFile, kDocumentControlNames},
    {kPrivacyPolicyLayoutFile, kDocumentControlNames},
};

}  // namespace wizard
