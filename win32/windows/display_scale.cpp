// The display scale: window sizes, positions and mouse coordinates stay in window
// units, while a top-level window's backing image holds the display's device
// pixels. A program asks the scale with GetDpiForWindow to paint finer images.
#include <algorithm>

#include "window.h"

namespace win32::windows {

int DisplayScaleOf(const WindowRef& window) {
  WindowRef topLevel = window;
  while (topLevel != nullptr && !topLevel->IsTopLevel() && topLevel->parent != nullptr) {
    topLevel = FindWindow(topLevel->parent);
  }
  if (topLevel == nullptr || !topLevel->IsTopLevel()) return 1;
  return std::max(1, gtk_widget_get_scale_factor(topLevel->toplevel));
}

}  // namespace win32::windows

using namespace win32::windows;

UINT WINAPI GetDpiForWindow(HWND hwnd) {
  WindowRef window = FindWindow(hwnd);
  if (window == nullptr) return 0;
  return USER_DEFAULT_SCREEN_DPI * DisplayScaleOf(window);
}
