/*
 * Turns the numeric ids of the system cursors into shared cursor objects, and those into GDK
 * cursors. LoadCursorA maps an id to a cursor name and hands out one object for each name, while
 * GdkCursorOf makes the GDK cursor when an object is first used and keeps it. Both caches keep
 * what they hold, so callers must not free the results.
 */
#include <map>
#include <mutex>
#include <string>

#include "gdi_objects.h"
#include "win32/errors.h"
#include "window.h"

namespace win32::windows {
namespace {

const char* CursorName(ULONG_PTR id) {
  switch (id) {
    case 32512: return "default";
    case 32513: return "text";
    case 32514: return "wait";
    case 32515: return "crosshair";
    case 32642: return "nwse-resize";
    case 32643: return "nesw-resize";
    case 32644: return "ew-resize";
    case 32645: return "ns-resize";
    case 32646: return "move";
    case 32648: return "not-allowed";
    case 32649: return "pointer";
    default: return nullptr;
  }
}

}  // namespace

GdkCursor* GdkCursorOf(HCURSOR cursor, GdkDisplay* display) {
  Cursor* found = GdiObjectAs<Cursor>(cursor);
  if (found == nullptr) return nullptr;
  static std::map<const Cursor*, GdkCursor*> made;  // user-interface thread only; cursors live for the process
  GdkCursor*& gdkCursor = made[found];
  if (gdkCursor == nullptr) gdkCursor = gdk_cursor_new_from_name(display, found->name);
  return gdkCursor;
}

}  // namespace win32::windows

using namespace win32::windows;

// The system's cursors, one shared object each, as on Windows.
HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  // An id counts only without a module handle and when the pointer is really a small integer; a
  // name string or a module's own cursor ends as not found.
  const char* name = hInstance == nullptr && IS_INTRESOURCE(lpCursorName)
                         ? CursorName(reinterpret_cast<ULONG_PTR>(lpCursorName))
                         : nullptr;
  if (name == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  static std::map<std::string, HCURSOR> loaded;
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  HCURSOR& cursor = loaded[name];
  if (cursor == nullptr) {
    auto object = std::make_unique<Cursor>();
    // Makes DeleteObject report success without removing the object, so the cached handle stays
    // valid.
    object->stock = true;
    object->name = name;
    cursor = static_cast<HCURSOR>(AddGdiObject(std::move(object)));
  }
  return cursor;
}
