/*
 * Changes window positions and sizes and converts between window and screen coordinates.
 * MoveWindow and SetWindowPos both work out a new rectangle and pass it to ApplyGeometry, which
 * stores it, moves the GTK widgets, renews a top-level window's backing image and then sends
 * WM_MOVE and WM_SIZE. A window's rectangle is relative to its parent, or to the screen when it
 * has none, so the conversion calls add up the origins along the parent chain.
 */
#include <algorithm>

#include "win32/errors.h"
#include "window.h"

namespace win32::windows {
namespace {

// The backing image holds the display's device pixels; drawing into it stays in
// window (layout) units through its device scale.
void ResizeBacking(const WindowRef& window) {
  int scale = DisplayScaleOf(window);
  int width = std::max<LONG>(window->Width(), 0);
  int height = std::max<LONG>(window->Height(), 0);
  // A 300 by 200 window at scale 2 gets an image of 600 by 400 pixels, still drawn to as 300 by
  // 200.
  cairo_surface_t* resized = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width * scale, height * scale);
  cairo_surface_set_device_scale(resized, scale, scale);
  cairo_t* cr = cairo_create(resized);
  // White goes on first, so the area gained by growing is not left black; the old content is then
  // copied to the top left corner, and shrinking crops it.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  if (window->backing != nullptr) {
    cairo_set_source_surface(cr, window->backing, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(window->backing);
  }
  cairo_destroy(cr);
  window->backing = resized;
}

void MoveWidgets(const WindowRef& window, bool moved, bool resized) {
  if (window->IsTopLevel()) {
    window->requested = window->rect;
    window->requestedAt = g_get_monotonic_time();
    if (moved) gtk_window_move(GTK_WINDOW(window->toplevel), window->rect.left, window->rect.top);
    if (resized) {
      // GTK refuses sizes below 1, so an empty window is asked for as 1 by 1 while its rectangle
      // stays empty.
      gtk_window_resize(GTK_WINDOW(window->toplevel), std::max<LONG>(window->Width(), 1),
                        std::max<LONG>(window->Height(), 1));
    }
    return;
  }
  // A child has no GTK window of its own: its entry is placed inside the parent's layer, in the
  // parent's coordinates.
  WindowRef parent = FindWindow(window->parent);
  if (parent == nullptr) return;
  gtk_fixed_move(GTK_FIXED(parent->layer), window->entry, window->rect.left, window->rect.top);
  gtk_widget_set_size_request(window->entry, std::max<LONG>(window->Width(), 1), std::max<LONG>(window->Height(), 1));
}

}  // namespace

POINT ClientOrigin(const WindowRef& window) {
  POINT origin{window->rect.left, window->rect.top};
  // Recursion climbs to the top-level window. With that at (100, 50), a child at (10, 20) and a
  // grandchild at (5, 5), the grandchild's origin is (115, 75).
  if (window->parent != nullptr) {
    if (WindowRef parent = FindWindow(window->parent)) {
      POINT parentOrigin = ClientOrigin(parent);
      origin.x += parentOrigin.x;
      origin.y += parentOrigin.y;
    }
  }
  return origin;
}

void PlaceNewWindow(const WindowRef& window) {
  // There is no earlier rectangle to compare with, so both flags are forced; unlike ApplyGeometry,
  // this sends neither WM_MOVE nor WM_SIZE.
  MoveWidgets(window, true, true);
  ResizeBacking(window);
  InvalidateWindow(window, nullptr);
}

void ApplyGeometry(const WindowRef& window, const RECT& rect, bool tellGtk) {
  RECT old = window->rect;
  // Stored before anything else, since the size comparison, the widgets and the message handlers
  // all read the new rectangle from the window.
  window->rect = rect;
  bool moved = old.left != rect.left || old.top != rect.top;
  // Going from (10, 10, 110, 60) to (20, 10, 120, 60) keeps the size at 100 by 50, so it counts as
  // moved but not resized.
  bool resized = old.right - old.left != window->Width() || old.bottom - old.top != window->Height();
  if (tellGtk) MoveWidgets(window, moved, resized);
  if (resized && window->IsTopLevel()) {
    ResizeBacking(window);
    InvalidateWindow(window, nullptr);
  }
  if (moved) CallProcedure(window, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
  if (resized) {
    WPARAM kind = window->iconic ? SIZE_MINIMIZED : SIZE_RESTORED;
    CallProcedure(window, WM_SIZE, kind, MAKELPARAM(window->Width(), window->Height()));
  }
}

}  // namespace win32::windows

using namespace win32::windows;

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr) return FALSE;
  ApplyGeometry(window, RECT{X, Y, X + std::max(nWidth, 0), Y + std::max(nHeight, 0)}, true);
  return TRUE;
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr) return FALSE;
  // Stacking changes for top-level windows only; for a child hWndInsertAfter has no effect.
  if (!(uFlags & SWP_NOZORDER) && window->IsTopLevel()) {
    if (hWndInsertAfter == HWND_TOPMOST) window->exStyle |= WS_EX_TOPMOST;
    if (hWndInsertAfter == HWND_NOTOPMOST) window->exStyle &= ~WS_EX_TOPMOST;
    ApplyExStyle(window);
    if (hWndInsertAfter == HWND_BOTTOM) {
      // The GdkWindow is null until the widget is realized, and then there is nothing to restack.
      if (GdkWindow* gdkWindow = gtk_widget_get_window(window->toplevel)) gdk_window_lower(gdkWindow);
    } else if (hWndInsertAfter == HWND_TOP || hWndInsertAfter == HWND_TOPMOST) {
      if (GdkWindow* gdkWindow = gtk_widget_get_window(window->toplevel)) gdk_window_raise(gdkWindow);
    }
  }
  RECT rect = window->rect;
  // Shifts all four edges, so the size survives a move made with SWP_NOSIZE.
  if (!(uFlags & SWP_NOMOVE)) OffsetRect(&rect, X - rect.left, Y - rect.top);
  if (!(uFlags & SWP_NOSIZE)) {
    // Must follow the move, as the far edges are measured from the new left and top. With X = 30
    // and cx = 200, right becomes 230.
    rect.right = rect.left + std::max(cx, 0);
    rect.bottom = rect.top + std::max(cy, 0);
  }
  ApplyGeometry(window, rect, true);
  // Done after the geometry, so the window appears already in place. When both flags are given,
  // the hide comes last and wins.
  if (uFlags & SWP_SHOWWINDOW) ShowWindow(hWnd, SW_SHOWNA);
  if (uFlags & SWP_HIDEWINDOW) ShowWindow(hWnd, SW_HIDE);
  return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr || lpRect == nullptr) return FALSE;
  POINT origin = ClientOrigin(window);
  *lpRect = RECT{origin.x, origin.y, origin.x + window->Width(), origin.y + window->Height()};
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr || lpRect == nullptr) return FALSE;
  *lpRect = RECT{0, 0, window->Width(), window->Height()};
  return TRUE;
}

// Windows here have no frame: the window rectangle is the client rectangle.
BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD, BOOL, DWORD) { return lpRect != nullptr; }

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr || lpPoint == nullptr) return FALSE;
  POINT origin = ClientOrigin(window);
  lpPoint->x += origin.x;
  lpPoint->y += origin.y;
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr || lpPoint == nullptr) return FALSE;
  // The reverse of ClientToScreen: with the origin at (110, 70), screen point (115, 75) becomes
  // (5, 5).
  POINT origin = ClientOrigin(window);
  lpPoint->x -= origin.x;
  lpPoint->y -= origin.y;
  return TRUE;
}
