// Where a part of a window's content is on the screen, as assistive technology measures: the
// one place that turns the elements' bounds (layout units) into screen coordinates.
#pragma once

#include "winapi.h"

namespace toolkit {

RECT ScreenRectOf(HWND window, const RECT& layoutBounds);

}  // namespace toolkit
