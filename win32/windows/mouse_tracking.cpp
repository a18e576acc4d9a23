// Mouse capture, TrackMouseEvent (leave and hover) and the cursor.
#include "win32/errors.h"
#include "window.h"

namespace win32::windows {
namespace {

// User-interface thread only.
HWND capture = nullptr;
// The window the pointer last moved over, to which SetCursor applies a new cursor; PointerLeft
// does not clear it.
HWND pointerWindow = nullptr;
HCURSOR cursor = nullptr;

// The one pending hover request. A null window means nobody asked, and source 0 means no timeout
// is running; client and keys are from the latest move and go into WM_MOUSEHOVER.
struct Hover {
  HWND window = nullptr;
  guint delay = 400;
  guint source = 0;
  POINT client{};
  WPARAM keys = 0;
} hover;

void StopHoverTimer() {
  // GLib complains about removing source 0, hence the check.
  if (hover.source != 0) g_source_remove(hover.source);
  hover.source = 0;
}

gboolean HoverElapsed(gpointer) {
  // Returning G_SOURCE_REMOVE ends this source, so its id is forgotten first; StopHoverTimer would
  // otherwise try to remove a source that is gone.
  hover.source = 0;
  if (hover.window != nullptr && WindowExists(hover.window)) {
    PostMessageA(hover.window, WM_MOUSEHOVER, hover.keys, MAKELPARAM(hover.client.x, hover.client.y));
  }
  // One request gives one WM_MOUSEHOVER; the window must call TrackMouseEvent again for the next.
  hover.window = nullptr;
  return G_SOURCE_REMOVE;
}

// Starts the full delay anew, so the pointer has to rest: with 400 ms and moves at 0 and 300 ms,
// the hover comes at about 700 ms.
void StartHoverTimer() {
  StopHoverTimer();
  hover.source = g_timeout_add(hover.delay, HoverElapsed, nullptr);
}

// The cursor is set on the drawing area of the top-level window, also when handle is a child. An
// area not yet realised has no GDK window, and nothing happens.
void ShowCursor(HWND handle) {
  WindowRef window = handle != nullptr ? FindWindow(GetAncestor(handle, GA_ROOT)) : nullptr;
  if (window == nullptr || window->area == nullptr) return;
  GdkWindow* gdkWindow = gtk_widget_get_window(window->area);
  if (gdkWindow != nullptr) gdk_window_set_cursor(gdkWindow, GdkCursorOf(cursor, gdk_window_get_display(gdkWindow)));
}

}  // namespace

void PointerMoved(const WindowRef& window, POINT client, WPARAM keys) {
  window->pointerInside = true;
  pointerWindow = window->handle;
  if (hover.window == window->handle) {
    hover.client = client;
    hover.keys = keys;
    StartHoverTimer();
  }
}

void PointerLeft(const WindowRef& window) {
  window->pointerInside = false;
  if (hover.window == window->handle) {
    StopHoverTimer();
    hover.window = nullptr;
  }
  // Leave tracking is used up by one leave; the window has to ask again to hear of the next.
  if (window->trackingLeave) {
    window->trackingLeave = false;
    PostMessageA(window->handle, WM_MOUSELEAVE, 0, 0);
  }
}

// Drops each reference to the handle held here, so that no later timer or capture message concerns
// it. No WM_CAPTURECHANGED is sent.
void ForgetFocusAndCapture(HWND handle) {
  ForgetFocus(handle);
  if (capture == handle) capture = nullptr;
  if (pointerWindow == handle) pointerWindow = nullptr;
  if (hover.window == handle) {
    StopHoverTimer();
    hover.window = nullptr;
  }
}

}  // namespace win32::windows

using namespace win32::windows;

BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) {
  if (lpEventTrack == nullptr || lpEventTrack->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WindowRef window = FindWindow(lpEventTrack->hwndTrack);
  if (window == nullptr) return FALSE;
  DWORD flags = lpEventTrack->dwFlags;
  // Cancels only what the flags name, and a hover only if this window is the one waiting for it.
  if (flags & TME_CANCEL) {
    if (flags & TME_LEAVE) window->trackingLeave = false;
    if ((flags & TME_HOVER) && hover.window == window->handle) {
      StopHoverTimer();
      hover.window = nullptr;
    }
    return TRUE;
  }
  if (flags & TME_LEAVE) {
    window->trackingLeave = true;
    // Already outside: the leave is reported at once, as on Windows.
    if (!window->pointerInside) PointerLeft(window);
  }
  // A hover asked for while the pointer is outside is ignored. There is one slot, so a new request
  // replaces that of another window.
  if ((flags & TME_HOVER) && window->pointerInside) {
    hover.window = window->handle;
    hover.delay = lpEventTrack->dwHoverTime == HOVER_DEFAULT ? 400 : lpEventTrack->dwHoverTime;
    StartHoverTimer();
  }
  return TRUE;
}

HWND WINAPI SetCapture(HWND hWnd) {
  // FindWindow also refuses other threads, which keeps capture on the user-interface thread.
  if (FindWindow(hWnd) == nullptr) return nullptr;
  HWND previous = capture;
  // Stored before the old window is told, so that GetCapture inside its procedure already gives
  // the new holder. Capturing again for the same window sends nothing.
  capture = hWnd;
  if (previous != nullptr && previous != hWnd && WindowExists(previous)) {
    SendMessageA(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  }
  return previous;
}

BOOL WINAPI ReleaseCapture() {
  if (!OnUserInterfaceThread()) return FALSE;
  HWND previous = capture;
  // Cleared first for the same reason; the zero lParam says that no window takes over.
  capture = nullptr;
  if (previous != nullptr && WindowExists(previous)) SendMessageA(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND WINAPI GetCapture() { return OnUserInterfaceThread() ? capture : nullptr; }

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
  if (!OnUserInterfaceThread()) return nullptr;
  HCURSOR previous = cursor;
  if (hCursor != cursor) {
    cursor = hCursor;
    ShowCursor(pointerWindow);
  }
  return previous;
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
  if (lpPoint == nullptr || !GtkReady()) return FALSE;
  GdkDisplay* display = gdk_display_get_default();
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  int x = 0;
  int y = 0;
  // The position is in screen coordinates, wherever the pointer is.
  gdk_device_get_position(pointer, nullptr, &x, &y);
  *lpPoint = POINT{x, y};
  return TRUE;
}
