/*
 * Records shell change notifications in a process-wide list, under a mutex, and hands out copies
 * of that list, so a caller can go through its copy while others are being recorded.
 */
#include <mutex>

#include "win32/shell.h"
#include "win32_stand_in/shell_notifications.h"

namespace {

struct Recorded {
  std::mutex mutex;
  std::vector<win32::ShellChangeNotification> notifications;
};

Recorded& Notifications() {
  static Recorded recorded;
  return recorded;
}

std::string ItemText(UINT flags, LPCVOID item) {
  if (!item) return "";
  // The low byte holds the kind of item and higher bits hold flags such as SHCNF_FLUSH, so they
  // are masked off. Other kinds give an empty text.
  if ((flags & 0xFF) == SHCNF_PATHA) return static_cast<const char*>(item);
  if ((flags & 0xFF) == SHCNF_IDLIST) {
    char path[MAX_PATH];
    if (SHGetPathFromIDListA(static_cast<LPCITEMIDLIST>(item), path)) return path;
  }
  return "";
}

}  // namespace

void WINAPI SHChangeNotify(LONG wEventId, UINT uFlags, LPCVOID dwItem1, LPCVOID dwItem2) {
  Recorded& recorded = Notifications();
  std::lock_guard lock(recorded.mutex);
  recorded.notifications.push_back({wEventId, uFlags, ItemText(uFlags, dwItem1), ItemText(uFlags, dwItem2)});
}

namespace win32 {

std::vector<ShellChangeNotification> ShellChangeNotifications() {
  Recorded& recorded = Notifications();
  std::lock_guard lock(recorded.mutex);
  return recorded.notifications;
}

}  // namespace win32
