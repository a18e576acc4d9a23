/*
 * Turns mouse messages into calls on content_ in layout units, and answers hit tests so that the
 * system drags the window by the skin's caption area. Positions in screen coordinates go through
 * ScreenToClient before LayoutPointAt.
 */
#include "toolkit/window_impl_base.h"
#include "window_units.h"

namespace toolkit {

std::optional<LRESULT> WindowImplBase::OnMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = GetHWND();
  const POINT at = LayoutPointAt(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  switch (message) {
    case WM_MOUSEMOVE:
      // A tracking request ends with the WM_MOUSELEAVE it delivers, so the first move after that
      // asks again. If the request fails, the flag stays false and the next move retries.
      if (!trackingMouse_) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
        trackingMouse_ = TrackMouseEvent(&track) != FALSE;
      }
      content_.MouseMove(at.x, at.y);
      return 0;
    case WM_MOUSELEAVE:
      trackingMouse_ = false;
      content_.MouseLeave();
      return 0;
    case WM_LBUTTONDOWN:
    // The second press of a double click arrives under this message instead of WM_LBUTTONDOWN.
    case WM_LBUTTONDBLCLK:
      // With the capture, the button's release arrives here even when the pointer has left the
      // window.
      SetCapture(hwnd);
      content_.MouseDown(at.x, at.y);
      return 0;
    case WM_LBUTTONUP:
      ReleaseCapture();
      content_.MouseUp(at.x, at.y);
      return 0;
    case WM_MOUSEWHEEL: {
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};  // the wheel reports screen coordinates
      ScreenToClient(hwnd, &point);
      point = LayoutPointAt(hwnd, point);
      content_.MouseWheel(point.x, point.y, GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    }
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> WindowImplBase::OnNcHitTest(LPARAM lParam) {
  HWND hwnd = GetHWND();
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ScreenToClient(hwnd, &point);
  point = LayoutPointAt(hwnd, point);
  return content_.IsCaptionAt(point.x, point.y) ? HTCAPTION : HTCLIENT;
}

}  // namespace toolkit
