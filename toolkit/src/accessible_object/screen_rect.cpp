#include "screen_rect.h"

namespace toolkit {

RECT ScreenRectOf(HWND window, const RECT& clientBounds) {
  RECT rect = clientBounds;
  MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace toolkit
