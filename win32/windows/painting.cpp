// WM_PAINT as on Windows: invalidating marks a part of the window, and the queue
// makes WM_PAINT for a marked window when it has nothing else; BeginPaint hands
// out the marked rectangle and clears it.
#include "win32/errors.h"
#include "window.h"

namespace win32::windows {
namespace {

RECT ClientRect(const WindowRef& window) { return RECT{0, 0, window->Width(), window->Height()}; }

}  // namespace

void InvalidateWindow(const WindowRef& window, const RECT* rect) {
  if (!window->IsTopLevel()) {
    // A text field draws itself; invalidating it asks its parent for its colours again.
    AskEditColours(window);
    return;
  }
  RECT client = ClientRect(window);
  RECT part;
  if (!IntersectRect(&part, rect != nullptr ? rect : &client, &client)) return;
  if (window->needsPaint) {
    UnionRect(&window->update, &window->update, &part);
  } else {
    window->update = part;
  }
  window->needsPaint = true;
}

bool TakePaintMessage(HWND filter, MSG* message) {
  for (const WindowRef& window : AllWindows()) {
    // Hidden windows are not painted; their marks wait for them to be shown.
    bool shown = (window->style & WS_VISIBLE) != 0;
    if (window->needsPaint && shown && window->alive && MatchesWindowFilter(filter, window->handle)) {
      *message = MSG{window->handle, WM_PAINT, 0, 0, TickCount(), {}};
      return true;
    }
  }
  return false;
}

}  // namespace win32::windows

using namespace win32::windows;

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL) {
  if (hWnd == nullptr) {
    if (!OnUserInterfaceThread()) return FALSE;
    for (const WindowRef& window : AllWindows()) InvalidateWindow(window, nullptr);
    return TRUE;
  }
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr) return FALSE;
  InvalidateWindow(window, lpRect);
  return TRUE;
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr) return FALSE;
  RECT rest;
  // The update area is kept as one rectangle: it clears once the validated part covers it.
  if (lpRect == nullptr || (UnionRect(&rest, &window->update, lpRect) && EqualRect(&rest, lpRect))) {
    window->needsPaint = false;
    SetRectEmpty(&window->update);
  }
  return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr) return FALSE;
  if (lpRect != nullptr) *lpRect = window->needsPaint ? window->update : RECT{};
  return window->needsPaint ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr) return FALSE;
  if (window->needsPaint) CallProcedure(window, WM_PAINT, 0, 0);
  return TRUE;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr || lpPaint == nullptr) return nullptr;
  *lpPaint = PAINTSTRUCT{};
  lpPaint->hdc = CreateWindowDc(hWnd);
  lpPaint->rcPaint = window->needsPaint ? window->update : RECT{};
  window->needsPaint = false;
  SetRectEmpty(&window->update);
  return lpPaint->hdc;
}

BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT* lpPaint) {
  if (lpPaint == nullptr) return FALSE;
  ReleaseWindowDc(lpPaint->hdc);
  return TRUE;
}
