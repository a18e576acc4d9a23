#include "window_host.h"

namespace toolkit {

void WindowImplBase::Host::InvalidateContent() {
  if (window_.GetHWND()) InvalidateRect(window_.GetHWND(), nullptr, FALSE);
}

void WindowImplBase::Host::InvalidateContentPart(const Rect& part) {
  RECT rect{part.left, part.top, part.right, part.bottom};
  if (window_.GetHWND()) InvalidateRect(window_.GetHWND(), &rect, FALSE);
}

void WindowImplBase::Host::ContentLaidOut() {
  window_.SyncChildWindows();
  AccessibleChanged(EVENT_OBJECT_REORDER, CHILDID_SELF);
}

void WindowImplBase::Host::FocusMoved(Control* control) {
  HWND hwnd = window_.GetHWND();
  if (!hwnd) return;
  HWND target = control && control->AccessibleWindow() ? control->AccessibleWindow() : hwnd;
  if (GetFocus() != target) SetFocus(target);
}

void WindowImplBase::Host::AccessibleChanged(DWORD event, LONG childId) {
  if (window_.GetHWND()) NotifyWinEvent(event, window_.GetHWND(), OBJID_CLIENT, childId);
}

}  // namespace toolkit
