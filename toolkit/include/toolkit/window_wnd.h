// CWindowWnd: one native window with its window procedure, and the operations
// every window of the program calls on it.
#pragma once

#include "winapi.h"

namespace toolkit {

class CWindowWnd {
 public:
  CWindowWnd();
  virtual ~CWindowWnd();
  CWindowWnd(const CWindowWnd&) = delete;
  CWindowWnd& operator=(const CWindowWnd&) = delete;

  HWND GetHWND() const { return hwnd_; }

  // Registers the window class once (double-click style, arrow cursor) and
  // creates the window; null when it could not be created.
  HWND Create(HWND parent, LPCSTR title, DWORD style, DWORD exStyle,
              int x = CW_USEDEFAULT, int y = CW_USEDEFAULT,
              int width = CW_USEDEFAULT, int height = CW_USEDEFAULT);
  // Centres over the owner window, else over the work area of the nearest
  // monitor, and keeps the window inside that work area.
  void CenterWindow();
  // The native show command: SW_SHOW, or SW_HIDE.
  void ShowWindow(bool show = true);
  // Posts WM_CLOSE carrying `result`, if the window exists.
  void Close(UINT result = IDOK);
  // Sends the minimise system command.
  void Minimize();

 protected:
  virtual LPCSTR GetWindowClassName() const = 0;
  // Every message of the window; the default processing by default.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The native window is gone (after WM_NCDESTROY).
  virtual void OnFinalMessage(HWND hwnd);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool RegisterWindowClass();

  HWND hwnd_ = nullptr;
};

}  // namespace toolkit
