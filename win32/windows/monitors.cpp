// Monitors as GDK sees them; a monitor handle is its index plus one.
#include "win32/errors.h"
#include "window.h"

namespace win32::windows {
namespace {

// Handle 1 is index 0. A null handle becomes index -1, for which GDK returns no monitor. Handles
// are positions, so one kept while monitors are added or removed may name another monitor.
GdkMonitor* MonitorOf(HMONITOR handle) {
  if (!GtkReady()) return nullptr;
  auto index = static_cast<int>(reinterpret_cast<ULONG_PTR>(handle)) - 1;
  return gdk_display_get_monitor(gdk_display_get_default(), index);
}

// Searches by pointer for the monitor's index; adding one keeps null free to mean no monitor.
HMONITOR HandleOf(GdkMonitor* monitor) {
  GdkDisplay* display = gdk_display_get_default();
  for (int index = 0; index < gdk_display_get_n_monitors(display); ++index) {
    if (gdk_display_get_monitor(display, index) == monitor) return reinterpret_cast<HMONITOR>(ULONG_PTR(index) + 1);
  }
  return nullptr;
}

// Xvfb names no primary monitor; the first one is then taken.
GdkMonitor* PrimaryMonitor() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  return primary != nullptr ? primary : gdk_display_get_monitor(display, 0);
}

// Right and bottom lie just outside the area: x 1920 with width 1280 gives right 3200.
RECT RectOf(const GdkRectangle& area) { return RECT{area.x, area.y, area.x + area.width, area.y + area.height}; }

// The geometry without the space that panels and docks reserve, as far as the desktop reports it.
RECT WorkArea(GdkMonitor* monitor) {
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return RectOf(area);
}

// The first monitor that contains the point wins. PtInRect leaves out the right edge, so with two
// monitors 1920 wide side by side, x 1919 is on the first and x 1920 on the second.
HMONITOR MonitorAt(POINT point, DWORD flags) {
  if (!GtkReady()) return nullptr;
  GdkDisplay* display = gdk_display_get_default();
  for (int index = 0; index < gdk_display_get_n_monitors(display); ++index) {
    GdkRectangle area;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, index), &area);
    RECT rect = RectOf(area);
    if (PtInRect(&rect, point)) return reinterpret_cast<HMONITOR>(ULONG_PTR(index) + 1);
  }
  // Reached only for a point outside every monitor. Flags other than these two get GDK's choice, a
  // monitor close to the point.
  if (flags == MONITOR_DEFAULTTONULL) return nullptr;
  if (flags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(PrimaryMonitor());
  return HandleOf(gdk_display_get_monitor_at_point(display, point.x, point.y));
}

}  // namespace

}  // namespace win32::windows

using namespace win32::windows;

// Answers 0 both for an index it does not know and when GTK cannot be used; sizes are those of the
// primary monitor.
int WINAPI GetSystemMetrics(int nIndex) {
  if (!GtkReady()) return 0;
  GdkRectangle area;
  gdk_monitor_get_geometry(PrimaryMonitor(), &area);
  int setting = 0;
  switch (nIndex) {
    case SM_CXSCREEN: return area.width;
    case SM_CYSCREEN: return area.height;
    case SM_CMONITORS: return gdk_display_get_n_monitors(gdk_display_get_default());
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      g_object_get(gtk_settings_get_default(), "gtk-double-click-distance", &setting, nullptr);
      // GTK's setting is a distance from the first click to either side, while the metric is the
      // full width of the box around it: 5 becomes 10.
      return setting * 2;
    case SM_CXDRAG:
    case SM_CYDRAG:
      g_object_get(gtk_settings_get_default(), "gtk-dnd-drag-threshold", &setting, nullptr);
      return setting;
    default: return 0;
  }
}

BOOL WINAPI SystemParametersInfoA(UINT uiAction, UINT, PVOID pvParam, UINT) {
  // Only the work area can be asked for; any other action fails with the last error set.
  if (uiAction != SPI_GETWORKAREA || pvParam == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!GtkReady()) return FALSE;
  *static_cast<RECT*>(pvParam) = WorkArea(PrimaryMonitor());
  return TRUE;
}

HMONITOR WINAPI MonitorFromPoint(POINT pt, DWORD dwFlags) { return MonitorAt(pt, dwFlags); }

HMONITOR WINAPI MonitorFromRect(LPCRECT lprc, DWORD dwFlags) {
  if (lprc == nullptr) return nullptr;
  // The centre decides which monitor a rectangle belongs to: one from 1800 to 2200 is looked up at
  // x 2000.
  return MonitorAt(POINT{(lprc->left + lprc->right) / 2, (lprc->top + lprc->bottom) / 2}, dwFlags);
}

HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD dwFlags) {
  RECT rect;
  if (!GetWindowRect(hwnd, &rect)) return nullptr;
  return MonitorFromRect(&rect, dwFlags);
}

BOOL WINAPI GetMonitorInfoA(HMONITOR hMonitor, LPMONITORINFO lpmi) {
  GdkMonitor* monitor = MonitorOf(hMonitor);
  // MonitorOf comes first because it also makes sure that GTK is ready for the calls below. A
  // cbSize above MONITORINFO is accepted, but only that structure's fields are written.
  if (monitor == nullptr || lpmi == nullptr || lpmi->cbSize < sizeof(MONITORINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  lpmi->rcMonitor = RectOf(area);
  lpmi->rcWork = WorkArea(monitor);
  lpmi->dwFlags = monitor == PrimaryMonitor() ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}
