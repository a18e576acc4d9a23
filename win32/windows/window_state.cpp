/*
 * Handles showing, hiding, minimising, enabling and activating windows, and reads or writes their
 * per-window values. Visibility and the disabled state live in the style bits, while minimisation
 * is a separate flag merged into the style only when it is read. State changes update these
 * fields, the GTK widgets and the window's procedure together, so callers go through ShowWindow
 * and EnableWindow rather than setting bits. GTK is asked about the active window directly, and
 * nothing is cached here.
 */
#include "win32/errors.h"
#include "window.h"

namespace win32::windows {
namespace {

GtkWidget* ShownWidget(const WindowRef& window) { return window->IsTopLevel() ? window->toplevel : window->entry; }

void Show(const WindowRef& window) {
  if (window->style & WS_VISIBLE) return;
  // Sent while the visible bit is still clear, so a handler that asks sees the old state. The
  // handler may also destroy the window, hence the check before its widgets are touched.
  CallProcedure(window, WM_SHOWWINDOW, TRUE, 0);
  if (!window->alive) return;
  window->style |= WS_VISIBLE;
  gtk_widget_show(ShownWidget(window));
  if (window->entry != nullptr) AskEditColours(window);
}

void Hide(const WindowRef& window) {
  if (!(window->style & WS_VISIBLE)) return;
  // Same order as in Show: message first, then the check that the window survived it, then the bit
  // and the widget.
  CallProcedure(window, WM_SHOWWINDOW, FALSE, 0);
  if (!window->alive) return;
  window->style &= ~WS_VISIBLE;
  gtk_widget_hide(ShownWidget(window));
}

void SetIconic(const WindowRef& window, bool iconic) {
  if (!window->IsTopLevel() || window->iconic == iconic) return;
  // Set before WM_SIZE goes out, so a handler calling IsIconic gets the new answer.
  window->iconic = iconic;
  if (iconic) {
    gtk_window_iconify(GTK_WINDOW(window->toplevel));
  } else {
    gtk_window_deiconify(GTK_WINDOW(window->toplevel));
    gtk_window_present(GTK_WINDOW(window->toplevel));
  }
  // The rectangle does not change on minimising, so the message carries the normal size even with
  // SIZE_MINIMIZED.
  CallProcedure(window, WM_SIZE, iconic ? SIZE_MINIMIZED : SIZE_RESTORED,
                MAKELPARAM(window->Width(), window->Height()));
}

DWORD StyleWithState(const WindowRef& window) { return window->style | (window->iconic ? WS_MINIMIZE : 0); }

}  // namespace

void ApplyExStyle(const WindowRef& window) {
  if (!window->IsTopLevel()) return;
  GtkWindow* gtkWindow = GTK_WINDOW(window->toplevel);
  gtk_window_set_keep_above(gtkWindow, (window->exStyle & WS_EX_TOPMOST) != 0);
  // WS_EX_APPWINDOW outweighs WS_EX_TOOLWINDOW: a window with both still appears in the taskbar
  // and pager.
  bool hidden = (window->exStyle & WS_EX_TOOLWINDOW) && !(window->exStyle & WS_EX_APPWINDOW);
  gtk_window_set_skip_taskbar_hint(gtkWindow, hidden);
  gtk_window_set_skip_pager_hint(gtkWindow, hidden);
}

}  // namespace win32::windows

using namespace win32::windows;

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr) return FALSE;
  // Read before the switch, because the result is the visibility before the call, not whether the
  // call worked.
  BOOL wasVisible = (window->style & WS_VISIBLE) ? TRUE : FALSE;
  switch (nCmdShow) {
    case SW_HIDE:
      Hide(window);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      // Shown first even when it is to be minimised, so WM_SHOWWINDOW comes before WM_SIZE.
      Show(window);
      SetIconic(window, true);
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
    // Treated as a plain restore, in keeping with IsZoomed.
    case SW_SHOWMAXIMIZED:
      Show(window);
      SetIconic(window, false);
      break;
    default:  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE: shown, minimised or not
      Show(window);
      break;
  }
  return wasVisible;
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr) return FALSE;
  BOOL wasDisabled = (window->style & WS_DISABLED) ? TRUE : FALSE;
  // True when the state asked for is the present one, as when disabling a disabled window (1 ==
  // !0); then no message is sent.
  if (wasDisabled == !bEnable) return wasDisabled;
  window->style = bEnable ? (window->style & ~WS_DISABLED) : (window->style | WS_DISABLED);
  if (window->entry != nullptr) gtk_widget_set_sensitive(window->entry, bEnable);
  // A disabled window must not keep the keyboard focus, so it is given up before WM_ENABLE is
  // sent.
  if (!bEnable && GetFocus() == hWnd) FocusChanged(nullptr);
  CallProcedure(window, WM_ENABLE, bEnable, 0);
  return wasDisabled;
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr || !(window->style & WS_VISIBLE)) return FALSE;
  // A window counts as visible only if its whole parent chain is, so a shown child of a hidden
  // parent gives FALSE.
  return window->parent == nullptr ? TRUE : IsWindowVisible(window->parent);
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
  WindowRef window = FindWindow(hWnd);
  // Looks at the window's own bit alone; a disabled parent does not change the answer.
  return window != nullptr && !(window->style & WS_DISABLED);
}

BOOL WINAPI IsIconic(HWND hWnd) {
  WindowRef window = FindWindow(hWnd);
  return window != nullptr && window->iconic;
}

// No window here is ever maximised.
BOOL WINAPI IsZoomed(HWND) { return FALSE; }

LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr) return 0;
  switch (nIndex) {
    case GWLP_USERDATA: return window->userData;
    case GWL_STYLE: return static_cast<LONG_PTR>(StyleWithState(window));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->exStyle);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_ID: return window->id;
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(window->parent ? window->parent : window->owner);
    // A stored value may itself be 0, so the last error is what marks a bad index.
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr) return 0;
  // Taken before the switch overwrites the value, since the old one is the result.
  LONG_PTR previous = GetWindowLongPtrA(hWnd, nIndex);
  switch (nIndex) {
    case GWLP_USERDATA: window->userData = dwNewLong; break;
    // Visibility and minimisation follow ShowWindow, not the style bits.
    case GWL_STYLE:
      // Writing 0 to a visible window therefore leaves WS_VISIBLE set, and writing WS_MINIMIZE
      // does not minimise anything.
      window->style = (static_cast<DWORD>(dwNewLong) & ~(WS_VISIBLE | WS_MINIMIZE)) | (window->style & WS_VISIBLE);
      break;
    case GWL_EXSTYLE:
      window->exStyle = static_cast<DWORD>(dwNewLong);
      // The stored bits alone change nothing on screen; this passes them on to GTK.
      ApplyExStyle(window);
      break;
    case GWLP_WNDPROC: window->procedure = reinterpret_cast<WNDPROC>(dwNewLong); break;
    case GWLP_HINSTANCE: window->instance = reinterpret_cast<HINSTANCE>(dwNewLong); break;
    case GWLP_ID: window->id = dwNewLong; break;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
  return previous;
}

LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex) { return static_cast<LONG>(GetWindowLongPtrA(hWnd, nIndex)); }

LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
  return static_cast<LONG>(SetWindowLongPtrA(hWnd, nIndex, dwNewLong));
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
  // Only a root has a GTK window to present, so a child's handle brings its top-level window
  // forward.
  WindowRef window = FindWindow(GetAncestor(hWnd, GA_ROOT));
  if (window == nullptr) return FALSE;
  gtk_window_present(GTK_WINDOW(window->toplevel));
  return TRUE;
}

BOOL WINAPI BringWindowToTop(HWND hWnd) { return SetForegroundWindow(hWnd); }

HWND WINAPI GetActiveWindow() {
  // GTK may be used from one thread only, so other threads get null without a query.
  if (!OnUserInterfaceThread()) return nullptr;
  for (const WindowRef& window : AllWindows()) {
    if (window->IsTopLevel() && gtk_window_is_active(GTK_WINDOW(window->toplevel))) return window->handle;
  }
  return nullptr;
}

// Sees this program's windows only, so it gives null while another program is in front.
HWND WINAPI GetForegroundWindow() { return GetActiveWindow(); }
