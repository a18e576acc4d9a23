/*
 * Maps window handles to window objects for the rest of the window code. The mutex protects the
 * map and the handle counter, so existence can be tested from any thread, but FindWindow gives out
 * the object only on the user interface thread. Failed look-ups set the last error, which callers
 * can leave as it is.
 */
#include <map>
#include <mutex>

#include "win32/errors.h"
#include "window.h"

namespace win32::windows {
namespace {

// Handles count up and are never reused, so a stale handle never reaches a newer window.
struct WindowTable {
  std::mutex mutex;
  std::map<HWND, WindowRef> windows;
  ULONG_PTR next = 0x10000;
};

WindowTable& Table() {
  static WindowTable table;
  return table;
}

}  // namespace

HWND AddWindow(WindowRef window) {
  WindowTable& table = Table();
  std::lock_guard lock(table.mutex);
  HWND handle = reinterpret_cast<HWND>(table.next);
  // The first window gets 0x10000 and the next 0x10004, so no handle is ever null.
  table.next += 4;
  // Must come before the move below, which empties this reference.
  window->handle = handle;
  table.windows.emplace(handle, std::move(window));
  return handle;
}

void RemoveWindow(HWND handle) {
  WindowTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.windows.erase(handle);
}

bool WindowExists(HWND handle) {
  WindowTable& table = Table();
  std::lock_guard lock(table.mutex);
  return table.windows.count(handle) != 0;
}

WindowRef FindWindow(HWND handle) {
  if (!OnUserInterfaceThread()) {
    // Runs before this function takes the lock, because WindowExists locks the same non-recursive
    // mutex.
    SetLastError(WindowExists(handle) ? ERROR_WINDOW_OF_OTHER_THREAD : ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  WindowTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto found = table.windows.find(handle);
  if (found == table.windows.end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return found->second;
}

std::vector<WindowRef> AllWindows() {
  WindowTable& table = Table();
  std::lock_guard lock(table.mutex);
  std::vector<WindowRef> all;
  // Callers get a copy in handle order, oldest window first, and can loop over it without the lock
  // while windows are added or removed.
  for (auto& [handle, window] : table.windows) all.push_back(window);
  return all;
}

WindowRef WindowOfWidget(GtkWidget* widget) {
  // A linear search over a snapshot; any of a window's three widgets identifies it.
  for (WindowRef& window : AllWindows()) {
    if (window->toplevel == widget || window->area == widget || window->entry == widget) return window;
  }
  return nullptr;
}

}  // namespace win32::windows

BOOL WINAPI IsWindow(HWND hWnd) { return win32::windows::WindowExists(hWnd) ? TRUE : FALSE; }
