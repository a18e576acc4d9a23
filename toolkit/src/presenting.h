// Presenting: a window's content painted into a bitmap and handed to the window,
// as Windows code shows what it drew.
#pragma once

#include "toolkit/window_content.h"
#include "winapi.h"

namespace toolkit {

// Paints what shows of `content` in `part` (client coordinates) and copies that part to
// the client area of `hwnd` through `dc` (from BeginPaint), with as many pixels as the
// display shows there: on a display of scale 2 the bitmap has two pixels to each window
// unit, so text and shapes come out sharp. The bitmap spans the whole client area, so the
// part's pixels are those a whole painting would give.
void PresentContent(HWND hwnd, HDC dc, WindowContent& content, const RECT& part);

}  // namespace toolkit
