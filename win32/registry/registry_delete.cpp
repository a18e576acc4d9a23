/*
 * Deletes keys and values below an open handle. Removing a key takes two steps in a fixed order:
 * the hive entry goes first, and after that has succeeded NoteDeletedKey makes the handles still
 * held on it dead, so a failed removal leaves them usable.
 */
#include "win32/registry_delete.h"

#include <optional>
#include <string>

#include "hive_store.h"
#include "key_path.h"
#include "open_key.h"
#include "win32/errors.h"

using namespace win32::registry;

LONG WINAPI RegDeleteKeyExA(HKEY hKey, LPCSTR lpSubKey, REGSAM samDesired, DWORD) {
  if (!lpSubKey || AsksForBothViews(samDesired)) return ERROR_INVALID_PARAMETER;
  const std::optional<OpenKey> base = ResolveKey(hKey);
  if (!base) return ERROR_INVALID_HANDLE;
  const std::optional<std::string> path = SubKeyPath(*base, lpSubKey, samDesired);
  if (!path) return ERROR_BAD_PATHNAME;
  // An empty name deletes the open key itself; a root is never deleted.
  if (path->empty()) return ERROR_ACCESS_DENIED;
  std::string deletedPath;
  const LONG result = AccessHive(base->root, [&](Hive& hive, bool& changed) -> LONG {
    if (!KeyLives(hive, *base)) return ERROR_KEY_DELETED;
    const Key* key = hive.Find(*path);
    if (!key) return ERROR_FILE_NOT_FOUND;
    // A key that has subkeys is refused whole, so a tree has to be deleted from its leaves upward.
    if (!hive.SubKeys(*path).empty()) return ERROR_ACCESS_DENIED;
    // Copied before Remove, since key points to the entry that is about to go.
    deletedPath = key->path;
    changed = hive.Remove(*path);
    return ERROR_SUCCESS;
  });
  if (result == ERROR_SUCCESS) NoteDeletedKey(base->root, deletedPath);
  return result;
}

LONG WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) { return RegDeleteKeyExA(hKey, lpSubKey, 0, 0); }

LONG WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  const std::optional<OpenKey> open = ResolveKey(hKey);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!(open->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  return AccessHive(open->root, [&](Hive& hive, bool& changed) -> LONG {
    if (!KeyLives(hive, *open)) return ERROR_KEY_DELETED;
    // A missing value leaves changed false, which also picks ERROR_FILE_NOT_FOUND below.
    changed = hive.Find(open->path)->RemoveValue(lpValueName ? lpValueName : "");
    return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}
