/*
 * Routes window messages: the toolkit's handlers come first, then HandleCustomMessage, then the
 * base class with its default processing. An empty optional passes the message on, while a value,
 * even 0, ends the search. OnCreate registers this object with content_ and KeyWindows(), and
 * OnFinalMessage takes those registrations back.
 */
#include "toolkit/window_impl_base.h"

#include "accessible_tree/accessible_tree.h"
#include "key_windows.h"
#include "toolkit/accessible_tree.h"
#include "window_host.h"

namespace toolkit {

WindowImplBase::WindowImplBase() : host_(std::make_unique<Host>(*this)) {}

// The host refers to this window, so content_ lets go of it before the members are destroyed.
WindowImplBase::~WindowImplBase() { content_.SetHost(nullptr); }

Control* WindowImplBase::FindControl(std::string_view name) const { return content_.FindControl(name); }

void WindowImplBase::Notify(const Notification&) {}

Control* WindowImplBase::CreateControl(const std::string&) { return nullptr; }

std::optional<LRESULT> WindowImplBase::OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam) {
  // The result is a value even when it is 0, so this version keeps WM_SYSCOMMAND from
  // HandleCustomMessage.
  return DefWindowProcA(GetHWND(), message, wParam, lParam);
}

std::optional<LRESULT> WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM) { return std::nullopt; }

LRESULT WindowImplBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  std::optional<LRESULT> result = HandleToolkitMessage(message, wParam, lParam);
  if (!result) result = HandleCustomMessage(message, wParam, lParam);
  return result ? *result : CWindowWnd::HandleMessage(message, wParam, lParam);
}

std::optional<LRESULT> WindowImplBase::HandleToolkitMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate();
    case WM_PAINT:
      return OnPaint();
    case WM_ERASEBKGND:
      return 1;  // the painting covers the whole client area
    case WM_SIZE:
      return OnSize(wParam, lParam);
    case WM_DPICHANGED:
      return OnDpiChanged(lParam);
    case WM_NCHITTEST:
      return OnNcHitTest(lParam);
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEWHEEL:
      return OnMouse(message, wParam, lParam);
    case WM_KEYDOWN:
      return OnKeyDown(wParam);
    case WM_SYSCOMMAND:
      return OnSysCommand(message, wParam, lParam);
    case WM_COMMAND:
      // Codes other than EN_CHANGE and EN_SETFOCUS come back empty and still reach
      // HandleCustomMessage.
      return OnEditCommand(wParam, lParam);
    case WM_CTLCOLOREDIT:
      return OnCtlColorEdit(wParam, lParam);
    case WM_GETOBJECT:
      return OnGetObject(wParam, lParam);
    case kAccessibleDefaultActionMessage:
      return OnAccessibleDefaultAction(wParam);
    default:
      return std::nullopt;
  }
}

// WindowProc calls this at WM_NCDESTROY with hwnd_ already null, so the KeyWindows() entry must be
// found by the parameter, not by GetHWND().
void WindowImplBase::OnFinalMessage(HWND hwnd) {
  content_.RemoveNotifier(this);
  content_.RemoveMessageFilter(this);
  KeyWindows().Remove(hwnd);
  accessibleLink_.reset();
}

}  // namespace toolkit
