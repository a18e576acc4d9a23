#include <mutex>
#include <unordered_map>

#include "win32/errors.h"
#include "win32_stand_in/handle_table.h"

namespace win32 {
namespace {

// Handle values count up and are never reused, so a stale handle never reaches a newer
// object that happens to live at the same address. Multiples of 4, as on Windows.
struct HandleTable {
  std::mutex mutex;
  std::unordered_map<HANDLE, std::unique_ptr<KernelObject>> objects;
  ULONG_PTR next = 0x1000;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

}  // namespace

HANDLE RegisterHandle(std::unique_ptr<KernelObject> object) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  HANDLE handle = reinterpret_cast<HANDLE>(table.next);
  table.next += 4;
  table.objects.emplace(handle, std::move(object));
  return handle;
}

KernelObject* LookUpHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto found = table.objects.find(handle);
  if (found == table.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return found->second.get();
}

bool ReleaseHandle(HANDLE handle) {
  std::unique_ptr<KernelObject> released;
  {
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.objects.find(handle);
    if (found == table.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    released = std::move(found->second);
    table.objects.erase(found);
  }
  return true;
}

}  // namespace win32

BOOL WINAPI CloseHandle(HANDLE hObject) { return win32::ReleaseHandle(hObject) ? TRUE : FALSE; }
