/*
 * Runs the small windows from one class and a table of traits that gives each kind its title,
 * class name, layout and styles. Open creates the native window once, stores the opener's callback
 * and shows the window. Clicks and WM_CLOSE both end in HandleClick, which hides the window,
 * answers through the callback, or does both.
 */
#include "wizard/small_windows.h"

#include <array>
#include <memory>
#include <utility>

#include "accessible_names.h"
#include "wizard/window_style.h"
#include "wizard/wizard_control_names.h"

namespace wizard {
namespace {

constexpr DWORD kTopmostToolWindow = WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
constexpr DWORD kToolWindow = WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW;

// In the order of SmallWindowKind.
constexpr std::array<SmallWindowTraits, 4> kTraits{{
    {"SmartMessageBox", "SMART_MESSAGE_BOX", kExitConfirmationLayoutFile, kTopmostToolWindow, false},
    {"PathMessageBox", "PATH_MESSAGE_BOX", kPathWarningLayoutFile, kToolWindow, true},
    {"eulaTxt", "EULA_TXT", kLicenceLayoutFile, kTopmostToolWindow, false},
    {"privacypolicyTxt", "PRIVACY_POLICY_TXT", kPrivacyPolicyLayoutFile, kTopmostToolWindow, false},
}};

const SmallWindowTraits& TraitsOf(SmallWindowKind kind) { return kTraits[static_cast<std::size_t>(kind)]; }

}  // namespace

SmallWindow::SmallWindow(SmallWindowKind kind) : traits_(TraitsOf(kind)) {}

void SmallWindow::Open(ResultCallback resultCallback) {
  if (!GetHWND()) {
    Create(nullptr, traits_.title, kWindowStyle, traits_.extendedStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
           CW_USEDEFAULT);
    CenterWindow();
  }
  // Replaced on every opening, even by an empty callback, so an answer never goes to an earlier
  // opener.
  resultCallback_ = std::move(resultCallback);
  ShowWindow(true);
}

void SmallWindow::Hide() { ShowWindow(false); }

void SmallWindow::Answer(bool result) {
  if (resultCallback_) resultCallback_(result);
}

void SmallWindow::InitWindow() { NameImageOnlyControls(*this); }

// Neither Return nor Escape closes the window; the key goes on to the focused control.
std::optional<LRESULT> SmallWindow::ResponseDefaultKeyEvent(WPARAM) { return std::nullopt; }

// Closed by the system (Alt+F4, the taskbar): as its own close button, so the window
// can be shown again and the opener hears back.
std::optional<LRESULT> SmallWindow::HandleCustomMessage(UINT message, WPARAM, LPARAM) {
  if (message != WM_CLOSE) return std::nullopt;
  HandleClick(kSmallWindowCloseButton.name);
  // Reporting the message as handled keeps the default processing from destroying the native
  // window.
  return 0;
}

void SmallWindow::Notify(const toolkit::Notification& notification) {
  if (notification.type != "click" || !notification.sender) return;
  HandleClick(notification.sender->GetName());
}

void SmallWindow::HandleClick(const std::string& senderName) {
  // Windows of this kind give no answer: whichever control is clicked, the callback is not called.
  if (traits_.anyClickHides) {
    Hide();
  } else if (senderName == kSmallWindowCloseButton.name) {
    Hide();
    Answer(false);
  } else if (senderName == kOkButton.name) {
    // Unlike the other branches, this one does not hide the window.
    Answer(true);
  } else if (senderName == kCancelButton.name) {
    Answer(false);
    Hide();
  }
}

// Builds each kind on first request and keeps it until the process exits, so the reference stays
// valid between openings.
SmallWindow& TheSmallWindow(SmallWindowKind kind) {
  static std::array<std::unique_ptr<SmallWindow>, kTraits.size()> instances;
  std::unique_ptr<SmallWindow>& instance = instances[static_cast<std::size_t>(kind)];
  if (!instance) instance = std::make_unique<SmallWindow>(kind);
  return *instance;
}

}  // namespace wizard
