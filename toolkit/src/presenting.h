// Presenting: a window's content painted into a bitmap and handed to the window,
// as Windows code shows what it drew.
#pragma once

#include "toolkit/window_content.h"
#include "winapi.h"

namespace toolkit {

// Paints what shows of `content` in `part` (client coordinates, window units) and copies that
// part to the client area of `hwnd` through `dc` (from BeginPaint), with as many pixels as the
// display shows there: the canvas gets the window's device pixels per layout unit (1.5 at
// 144 dpi), so text and shapes come out sharp. The bitmap spans the whole client area, so the
// part's pixels are those a whole painting would give.
void PresentContent(HWND hwnd, HDC dc, WindowContent& content, const RECT& part);

}  // namespace toolkit
