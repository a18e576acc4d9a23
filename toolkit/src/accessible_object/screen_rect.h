// Where a part of a window's client area is on the screen, as assistive technology
// measures: the one place that turns the elements' bounds into screen coordinates.
#pragma once

#include "winapi.h"

namespace toolkit {

RECT ScreenRectOf(HWND window, const RECT& clientBounds);

}  // namespace toolkit
