#include "small_windows.h"

#include <utility>

#include "accessible_names.h"
#include "window_style.h"

namespace wizard {
namespace {

constexpr DWORD kTopmostToolWindow = WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
constexpr DWORD kToolWindow = WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW;

}  // namespace

SmallWindow::SmallWindow(const char* title, DWORD extendedStyle) : title_(title), extendedStyle_(extendedStyle) {}

void SmallWindow::Open(ResultCallback resultCallback) {
  if (!GetHWND()) {
    Create(nullptr, title_, kWindowStyle, extendedStyle_, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
           CW_USEDEFAULT);
    CenterWindow();
  }
  resultCallback_ = std::move(resultCallback);
  ShowWindow(true);
}

void SmallWindow::Hide() { ShowWindow(false); }

void SmallWindow::Answer(bool result) {
  if (resultCallback_) resultCallback_(result);
}

void SmallWindow::InitWindow() { NameImageOnlyControls(*this); }

// Neither Return nor Escape closes the window; the key goes on to the focused control.
LRESULT SmallWindow::ResponseDefaultKeyEvent(WPARAM) { return 0; }

// Closed by the system (Alt+F4, the taskbar): as its own close button, so the window
// can be shown again and the opener hears back.
LRESULT SmallWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    HandleClick("btn_close");
    return 0;
  }
  return WindowImplBase::HandleMessage(message, wParam, lParam);
}

void SmallWindow::Notify(const toolkit::Notification& notification) {
  if (notification.type != "click" || !notification.sender) return;
  HandleClick(notification.sender->GetName());
}

void SmallWindow::HandleClick(const std::string& senderName) {
  if (senderName == "btn_close") {
    Hide();
    Answer(false);
  } else if (senderName == "btn_ok") {
    Answer(true);
  } else if (senderName == "btn_cancel") {
    Answer(false);
    Hide();
  }
}

SmartMessageBox::SmartMessageBox() : SmallWindow("SmartMessageBox", kTopmostToolWindow) {}

PathMessageBox::PathMessageBox() : SmallWindow("PathMessageBox", kToolWindow) {}

void PathMessageBox::HandleClick(const std::string&) { Hide(); }

eulaTxt::eulaTxt() : SmallWindow("eulaTxt", kTopmostToolWindow) {}

privacypolicyTxt::privacypolicyTxt() : SmallWindow("privacypolicyTxt", kTopmostToolWindow) {}

SmartMessageBox& TheSmartMessageBox() {
  static SmartMessageBox instance;
  return instance;
}

PathMessageBox& ThePathMessageBox() {
  static PathMessageBox instance;
  return instance;
}

eulaTxt& TheEulaTxt() {
  static eulaTxt instance;
  return instance;
}

privacypolicyTxt& ThePrivacypolicyTxt() {
  static privacypolicyTxt instance;
  return instance;
}

}  // namespace wizard
