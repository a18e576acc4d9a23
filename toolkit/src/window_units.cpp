/*
 * Converts between layout units and one window's own units. ScaleOf supplies the factor afresh for
 * each conversion, so a DPI change needs no update here. The functions differ in rounding: nearest
 * for lengths and child window edges, outward for areas that must be covered, down for points.
 */
#include "window_units.h"

#include <algorithm>
#include <cmath>

namespace toolkit {
namespace {

// Halves go up below zero too: 2.5 gives 3 and -2.5 gives -2.
int Nearest(double value) { return static_cast<int>(std::floor(value + 0.5)); }
int Down(double value) { return static_cast<int>(std::floor(value)); }
int Up(double value) { return static_cast<int>(std::ceil(value)); }

}  // namespace

WindowScale ScaleOf(HWND hwnd) {
  // 0 for a handle that is no window: then units are taken one to one.
  const UINT dpi = GetDpiForWindow(hwnd);
  // 144 dpi gives 1.5; below 96 dpi, or with dpi 0, it stays 1.
  const double devicePixels = std::max(1.0, static_cast<double>(dpi) / USER_DEFAULT_SCREEN_DPI);
  return WindowScale{dpi ? WindowUnitsPerLayoutUnit(dpi) : 1.0, devicePixels};
}

RECT WindowRectOf(HWND hwnd, const Rect& layout) {
  const double units = ScaleOf(hwnd).windowUnits;
  return RECT{Nearest(layout.left * units), Nearest(layout.top * units), Nearest(layout.right * units),
              Nearest(layout.bottom * units)};
}

// At 1.5 window units, edges 1 and 3 become 1.5 and 4.5 and the result spans 1 to 5. Rounding to
// nearest would start at 2 and miss a strip.
RECT WindowRectAround(HWND hwnd, const Rect& layout) {
  const double units = ScaleOf(hwnd).windowUnits;
  return RECT{Down(layout.left * units), Down(layout.top * units), Up(layout.right * units),
              Up(layout.bottom * units)};
}

Rect LayoutRectAround(HWND hwnd, const RECT& window) {
  const double units = ScaleOf(hwnd).windowUnits;
  return Rect{Down(window.left / units), Down(window.top / units), Up(window.right / units),
              Up(window.bottom / units)};
}

// Measures from the middle of the window unit: at 1.5, x = 4 gives 4.5 / 1.5 = 3, where its left
// edge would give 2.
POINT LayoutPointAt(HWND hwnd, POINT point) {
  const double units = ScaleOf(hwnd).windowUnits;
  return POINT{Down((point.x + 0.5) / units), Down((point.y + 0.5) / units)};
}

int LayoutLength(HWND hwnd, int windowLength) { return Nearest(windowLength / ScaleOf(hwnd).windowUnits); }

int WindowLength(HWND hwnd, int layoutLength) { return Nearest(layoutLength * ScaleOf(hwnd).windowUnits); }

}  // namespace toolkit
