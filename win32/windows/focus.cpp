// Keyboard focus as Windows keeps it: one window of the thread, changed by
// SetFocus or by the user clicking into a text field, each change told with
// WM_KILLFOCUS and WM_SETFOCUS.
#include "window.h"

namespace win32::windows {
namespace {

HWND focus = nullptr;  // user-interface thread only

}  // namespace

void FocusChanged(HWND gained) {
  if (gained == focus) return;
  HWND lost = focus;
  focus = gained;
  if (lost != nullptr && WindowExists(lost)) SendMessageA(lost, WM_KILLFOCUS, reinterpret_cast<WPARAM>(gained), 0);
  if (gained != nullptr && WindowExists(gained)) SendMessageA(gained, WM_SETFOCUS, reinterpret_cast<WPARAM>(lost), 0);
}

void ForgetFocus(HWND handle) {
  if (focus == handle) focus = nullptr;
}

}  // namespace win32::windows

using namespace win32::windows;

HWND WINAPI SetFocus(HWND hWnd) {
  HWND previous = GetFocus();
  if (hWnd == nullptr) {
    FocusChanged(nullptr);
    return previous;
  }
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr) return nullptr;
  if (window->entry != nullptr) {
    gtk_entry_grab_focus_without_selecting(GTK_ENTRY(window->entry));
  } else {
    gtk_widget_grab_focus(window->area);
  }
  FocusChanged(hWnd);
  return previous;
}

HWND WINAPI GetFocus() {
  if (!OnUserInterfaceThread()) return nullptr;
  return focus != nullptr && WindowExists(focus) ? focus : nullptr;
}
