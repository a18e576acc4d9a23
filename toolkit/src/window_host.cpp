/*
 * Passes what the content reports on to the native window. With a null GetHWND() the reports have
 * no effect, so the content may send them before the window exists or after it is gone.
 */
#include "window_host.h"

#include "window_units.h"

namespace toolkit {

void WindowImplBase::Host::InvalidateContent() {
  if (window_.GetHWND()) InvalidateRect(window_.GetHWND(), nullptr, FALSE);
}

void WindowImplBase::Host::InvalidateContentPart(const Rect& part) {
  HWND hwnd = window_.GetHWND();
  if (!hwnd) return;
  const RECT rect = WindowRectAround(hwnd, part);
  InvalidateRect(hwnd, &rect, FALSE);
}

void WindowImplBase::Host::ContentLaidOut() {
  // The child windows are synced first, so a listener that reacts to the event meets the new
  // layout.
  window_.SyncChildWindows();
  AccessibleChanged(EVENT_OBJECT_REORDER, CHILDID_SELF);
}

void WindowImplBase::Host::FocusMoved(Control* control) {
  HWND hwnd = window_.GetHWND();
  if (!hwnd) return;
  HWND target = control && control->AccessibleWindow() ? control->AccessibleWindow() : hwnd;
  // Skipped when the focus is already there, so a repeated report sets off no focus messages.
  if (GetFocus() != target) SetFocus(target);
}

void WindowImplBase::Host::AccessibleChanged(DWORD event, LONG childId) {
  if (window_.GetHWND()) NotifyWinEvent(event, window_.GetHWND(), OBJID_CLIENT, childId);
}

}  // namespace toolkit
