#include "win32/registry_delete.h"

#include <optional>
#include <string>

#include "hive_store.h"
#include "key_path.h"
#include "win32/errors.h"

LONG WINAPI RegDeleteKeyExA(HKEY hKey, LPCSTR lpSubKey, REGSAM samDesired, DWORD) {
  using namespace win32::registry;
  if (!lpSubKey || !*lpSubKey) return ERROR_INVALID_PARAMETER;
  const std::optional<Root> root = PredefinedRoot(hKey);
  if (!root) return ERROR_INVALID_HANDLE;
  const std::string path = InView(*root, JoinPath("", lpSubKey), samDesired);
  return AccessHive(*root, [&](Hive& hive, bool& changed) -> LONG {
    if (!hive.Find(path)) return ERROR_FILE_NOT_FOUND;
    if (!hive.SubKeys(path).empty()) return ERROR_ACCESS_DENIED;
    changed = hive.Remove(path);
    return ERROR_SUCCESS;
  });
}

LONG WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) { return RegDeleteKeyExA(hKey, lpSubKey, 0, 0); }
