#include "presenting.h"
#include "toolkit/window_impl_base.h"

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
  if (wParam != SIZE_MINIMIZED) content_.SetSize(Size{LOWORD(lParam), HIWORD(lParam)});
  return 0;
}

}  // namespace toolkit
