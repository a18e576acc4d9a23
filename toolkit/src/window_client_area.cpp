#include "presenting.h"
#include "toolkit/window_impl_base.h"
#include "window_units.h"

namespace toolkit {

std::optional<LRESULT> WindowImplBase::OnPaint() {
  HWND hwnd = GetHWND();
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  RECT client{};
  GetClientRect(hwnd, &client);
  // Only the invalid part is painted again: a progress step costs its bar, not the window.
  RECT part{};
  if (!IntersectRect(&part, &paint.rcPaint, &client)) part = client;
  PresentContent(hwnd, dc, content_, part);
  EndPaint(hwnd, &paint);
  // Child windows wait for the first frame: it is on the screen sooner.
  if (!painted_) {
    painted_ = true;
    SyncChildWindows();
  }
  return 0;
}

std::optional<LRESULT> WindowImplBase::OnSize(WPARAM wParam, LPARAM lParam) {
  HWND hwnd = GetHWND();
  if (wParam != SIZE_MINIMIZED)
    content_.SetSize(Size{LayoutLength(hwnd, LOWORD(lParam)), LayoutLength(hwnd, HIWORD(lParam))});
  return 0;
}

// The window takes the place the system suggests for the new scale; the layout keeps its size
// in layout units, so everything is painted again and the child windows follow.
std::optional<LRESULT> WindowImplBase::OnDpiChanged(LPARAM lParam) {
  HWND hwnd = GetHWND();
  const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
  SetWindowPos(hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd, nullptr, FALSE);
  SyncChildWindows();
  return 0;
}

int WindowImplBase::GetLayoutHeight() const { return content_.GetSize().cy; }

void WindowImplBase::SetLayoutHeight(int height) {
  HWND hwnd = GetHWND();
  RECT window{}, client{};
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  const int frame = (window.bottom - window.top) - (client.bottom - client.top);
  MoveWindow(hwnd, window.left, window.top, window.right - window.left, WindowLength(hwnd, height) + frame, TRUE);
}

}  // namespace toolkit
