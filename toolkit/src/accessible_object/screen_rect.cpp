/*
 * Converts layout bounds with WindowRectOf, then shifts both corners from client to screen
 * coordinates.
 */
#include "screen_rect.h"

#include "window_units.h"

namespace toolkit {

RECT ScreenRectOf(HWND window, const RECT& layoutBounds) {
  RECT rect = WindowRectOf(window, Rect{layoutBounds.left, layoutBounds.top, layoutBounds.right, layoutBounds.bottom});
  MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace toolkit
