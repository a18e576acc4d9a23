// Window units: what the native window counts its size, client coordinates, mouse positions,
// child windows and invalid rectangles in, against the layout's units (those of 96 dpi).
// A per-monitor aware window on Windows counts device pixels; the Linux stand-in counts
// layout units and keeps the display's scale to its own backing image. That one difference
// is `WindowUnitsPerLayoutUnit`, whose definition the build picks (window_units/).
#pragma once

#include "toolkit/geometry.h"
#include "winapi.h"

namespace toolkit {

// Window units to one layout unit on a display of `dpi`.
double WindowUnitsPerLayoutUnit(UINT dpi);

// How one window measures now: window units and device pixels to each layout unit.
struct WindowScale {
  double windowUnits = 1;
  double devicePixels = 1;
};
WindowScale ScaleOf(HWND hwnd);

// A layout rectangle in `hwnd`'s client coordinates, each edge rounded to the nearest window
// unit as the canvas rounds to device pixels, so a child window covers what is painted for it.
RECT WindowRectOf(HWND hwnd, const Rect& layout);
// The least window rectangle that holds all of `layout`: what to invalidate for it.
RECT WindowRectAround(HWND hwnd, const Rect& layout);
// The least layout rectangle that holds all of `window` (client coordinates).
Rect LayoutRectAround(HWND hwnd, const RECT& window);
// The layout point under the window unit at `point` (client coordinates).
POINT LayoutPointAt(HWND hwnd, POINT point);
// A window length in layout units, rounded: the client area's size.
int LayoutLength(HWND hwnd, int windowLength);
// A layout length in window units, rounded: the window's size for the layout's.
int WindowLength(HWND hwnd, int layoutLength);

}  // namespace toolkit
