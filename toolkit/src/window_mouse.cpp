#include "toolkit/window_impl_base.h"

namespace toolkit {

std::optional<LRESULT> WindowImplBase::OnMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = GetHWND();
  int x = GET_X_LPARAM(lParam);
  int y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_MOUSEMOVE:
      if (!trackingMouse_) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
        trackingMouse_ = TrackMouseEvent(&track) != FALSE;
      }
      content_.MouseMove(x, y);
      return 0;
    case WM_MOUSELEAVE:
      trackingMouse_ = false;
      content_.MouseLeave();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetCapture(hwnd);
      content_.MouseDown(x, y);
      return 0;
    case WM_LBUTTONUP:
      ReleaseCapture();
      content_.MouseUp(x, y);
      return 0;
    case WM_MOUSEWHEEL: {
      POINT point{x, y};  // the wheel reports screen coordinates
      ScreenToClient(hwnd, &point);
      content_.MouseWheel(point.x, point.y, GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    }
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> WindowImplBase::OnNcHitTest(LPARAM lParam) {
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ScreenToClient(GetHWND(), &point);
  return content_.IsCaptionAt(point.x, point.y) ? HTCAPTION : HTCLIENT;
}

}  // namespace toolkit
