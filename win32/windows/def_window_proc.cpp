/*
 * Gives the default answer to messages that a window's procedure passes on. DefWindowProcA finds
 * the window and hands the larger cases to small helpers that work on its record and its GTK
 * widgets. Closing takes several steps, from Alt+F4 to WM_SYSCOMMAND to WM_CLOSE to DestroyWindow,
 * and a program can step in at each message.
 */
#include <algorithm>
#include <cstring>

#include "window.h"

namespace win32::windows {
namespace {

LRESULT SystemCommand(HWND hwnd, WPARAM command) {
  // Windows keeps the low four bits for its own use, so 0xF063 must still match SC_CLOSE, 0xF060.
  switch (command & 0xFFF0) {
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
    default: break;  // no maximising, and moves are made by dragging the caption
  }
  return 0;
}

LRESULT HitTest(const WindowRef& window, LPARAM screenPoint) {
  POINT origin = ClientOrigin(window);
  // With the client origin at (100, 50), screen point (130, 60) becomes (30, 10). PtInRect leaves
  // out the right and bottom edges.
  POINT point{GET_X_LPARAM(screenPoint) - origin.x, GET_Y_LPARAM(screenPoint) - origin.y};
  RECT client{0, 0, window->Width(), window->Height()};
  return PtInRect(&client, point) ? HTCLIENT : HTNOWHERE;
}

LRESULT SetClassCursor(const WindowRef& window, LPARAM lParam) {
  if (LOWORD(lParam) != HTCLIENT || window->windowClass->cursor == nullptr) return FALSE;
  SetCursor(window->windowClass->cursor);
  return TRUE;
}

LRESULT SetText(const WindowRef& window, LPARAM text) {
  window->text = text != 0 ? reinterpret_cast<LPCSTR>(text) : "";
  if (window->IsTopLevel()) gtk_window_set_title(GTK_WINDOW(window->toplevel), window->text.c_str());
  return TRUE;
}

LRESULT SetIcon(const WindowRef& window, WPARAM which, LPARAM icon) {
  HICON& slot = which == ICON_BIG ? window->bigIcon : window->smallIcon;
  // Saved first, because slot refers to the window's own field and the next line overwrites it.
  HICON previous = slot;
  slot = reinterpret_cast<HICON>(icon);
  ApplyIcons(window);
  return reinterpret_cast<LRESULT>(previous);
}

LRESULT EditColours(WPARAM dc) {
  SetTextColor(reinterpret_cast<HDC>(dc), RGB(0, 0, 0));
  SetBkColor(reinterpret_cast<HDC>(dc), RGB(255, 255, 255));
  // One brush serves every request, so whoever receives it must not delete it. It is not a stock
  // object, which lets BrushColour read its white.
  static HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  return reinterpret_cast<LRESULT>(white);
}

LRESULT Paint(HWND hwnd) {
  PAINTSTRUCT paint;
  // The empty pair marks the window as painted; without it WM_PAINT would keep coming, as on
  // Windows.
  BeginPaint(hwnd, &paint);
  EndPaint(hwnd, &paint);
  return 0;
}

}  // namespace

// The size counts the terminator: "hello" into a buffer of 4 stores "hel" and returns 3. A size of
// 0 is turned away first, since size - 1 would wrap round.
LRESULT CopyTextOut(const std::string& text, WPARAM bufferSize, LPARAM buffer) {
  if (buffer == 0 || bufferSize == 0) return 0;
  std::size_t length = std::min<std::size_t>(text.size(), bufferSize - 1);
  std::memcpy(reinterpret_cast<char*>(buffer), text.data(), length);
  reinterpret_cast<char*>(buffer)[length] = '\0';
  return static_cast<LRESULT>(length);
}

}  // namespace win32::windows

using namespace win32::windows;

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr) return 0;
  switch (Msg) {
    // A 0 here would make SendCreationMessages destroy the new window.
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_SYSCOMMAND: return SystemCommand(hWnd, wParam);
    case WM_NCHITTEST: return HitTest(window, lParam);
    case WM_NCLBUTTONDOWN: BeginMoveOrResize(window, static_cast<LRESULT>(wParam)); return 0;
    case WM_SETCURSOR: return SetClassCursor(window, lParam);
    case WM_SETTEXT: return SetText(window, lParam);
    case WM_GETTEXT: return CopyTextOut(window->text, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(window->text.size());
    case WM_SETICON: return SetIcon(window, wParam, lParam);
    case WM_GETICON: return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? window->bigIcon : window->smallIcon);
    case WM_PAINT: return Paint(hWnd);
    case WM_CTLCOLOREDIT: return EditColours(wParam);
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4) PostMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    default: return 0;
  }
}
