/*
 * Ties a C++ object to a native window. Create hands the object to CreateWindowExA, and WindowProc
 * stores it in the window's user data at WM_NCCREATE. From then on messages go to HandleMessage,
 * until WM_NCDESTROY cuts the link and OnFinalMessage runs.
 */
#include "toolkit/window_wnd.h"

#include <algorithm>

#include "toolkit/application.h"

namespace toolkit {

CWindowWnd::CWindowWnd() = default;

CWindowWnd::~CWindowWnd() {
  // Messages that still arrive must not reach a destroyed object.
  if (hwnd_ && IsWindow(hwnd_)) SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
}

bool CWindowWnd::RegisterWindowClass() {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof(existing);
  // Windows may share a class name, and registering it a second time would fail, so an existing
  // class counts as success.
  if (GetClassInfoExA(GetInstanceHandle(), GetWindowClassName(), &existing)) return true;
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = &CWindowWnd::WindowProc;
  windowClass.hInstance = GetInstanceHandle();
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = GetWindowClassName();
  return RegisterClassExA(&windowClass) != 0;
}

HWND CWindowWnd::Create(HWND parent, LPCSTR title, DWORD style, DWORD exStyle, int x, int y, int width,
                        int height) {
  if (!RegisterWindowClass()) return nullptr;
  // WindowProc sets hwnd_ while this call is still running, so a WM_CREATE handler can already use
  // it.
  HWND hwnd = CreateWindowExA(exStyle, GetWindowClassName(), title, style, x, y, width, height, parent, nullptr,
                              GetInstanceHandle(), this);
  return hwnd ? hwnd_ : nullptr;
}

void CWindowWnd::CenterWindow() {
  if (!hwnd_) return;
  RECT window{};
  GetWindowRect(hwnd_, &window);
  int width = window.right - window.left;
  int height = window.bottom - window.top;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoA(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
  RECT work = monitor.rcWork;
  RECT around = work;
  if (HWND owner = GetWindow(hwnd_, GW_OWNER)) GetWindowRect(owner, &around);
  int x = around.left + (around.right - around.left - width) / 2;
  int y = around.top + (around.bottom - around.top - height) / 2;
  // The maximum is taken last, so a window too large for the work area keeps its left and top
  // edges in it: width 1200 in an area from 0 to 1000 gives -100, then -200, then 0.
  x = std::max<int>(work.left, std::min<int>(x, work.right - width));
  y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
  SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::ShowWindow(bool show) {
  if (hwnd_) ::ShowWindow(hwnd_, show ? SW_SHOW : SW_HIDE);
}

void CWindowWnd::Close(UINT result) {
  // Posted rather than sent, so a handler of this window can call Close and finish before the
  // window goes.
  if (hwnd_ && IsWindow(hwnd_)) PostMessageA(hwnd_, WM_CLOSE, result, 0);
}

void CWindowWnd::Minimize() {
  // Sent as a system command, so it passes through HandleMessage like a click on a minimize
  // button.
  if (hwnd_) SendMessageA(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

LRESULT CWindowWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd_, message, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND) {}

LRESULT CALLBACK CWindowWnd::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWindowWnd* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<CWindowWnd*>(reinterpret_cast<LPCREATESTRUCTA>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<CWindowWnd*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  }
  // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when no object is
  // stored yet.
  if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (message != WM_NCDESTROY) return self->HandleMessage(message, wParam, lParam);
  // The handler runs while the link still holds. OnFinalMessage comes last and self is not touched
  // after it, so an override may delete the object.
  LRESULT result = self->HandleMessage(message, wParam, lParam);
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  self->hwnd_ = nullptr;
  self->OnFinalMessage(hwnd);
  return result;
}

}  // namespace toolkit
