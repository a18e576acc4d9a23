#include "win32/registry_delete.h"

#include <optional>
#include <string>

#include "hive_store.h"
#include "win32/errors.h"

namespace {

using win32::registry::AccessHive;
using win32::registry::Hive;
using win32::registry::Key;
using win32::registry::LowerAscii;
using win32::registry::Root;

std::optional<Root> PredefinedRoot(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return Root::ClassesRoot;
  if (key == HKEY_CURRENT_USER) return Root::CurrentUser;
  if (key == HKEY_LOCAL_MACHINE) return Root::LocalMachine;
  return std::nullopt;
}

// The 32-bit view keeps HKLM\Software\X under Software\WOW6432Node\X.
std::string InView(Root root, const std::string& path, REGSAM access) {
  const std::string lower = LowerAscii(path);
  if (root != Root::LocalMachine || !(access & KEY_WOW64_32KEY) || lower.rfind("software\\", 0) != 0 ||
      lower.rfind("software\\wow6432node", 0) == 0) {
    return path;
  }
  return path.substr(0, 8) + "\\WOW6432Node" + path.substr(8);
}

// The hive has no way to drop a key, so the kept keys are copied into a new one.
void CopyKeysExcept(const Hive& from, const Key& key, const std::string& droppedLowerPath, Hive& to) {
  for (const Key* subKey : from.SubKeys(key.path)) {
    if (LowerAscii(subKey->path) == droppedLowerPath) continue;
    to.Create(subKey->path).values = subKey->values;
    CopyKeysExcept(from, *subKey, droppedLowerPath, to);
  }
}

}  // namespace

LONG WINAPI RegDeleteKeyExA(HKEY hKey, LPCSTR lpSubKey, REGSAM samDesired, DWORD) {
  if (!lpSubKey || !*lpSubKey) return ERROR_INVALID_PARAMETER;
  const std::optional<Root> root = PredefinedRoot(hKey);
  if (!root) return ERROR_INVALID_HANDLE;
  const std::string path = InView(*root, lpSubKey, samDesired);
  return AccessHive(*root, [&](Hive& hive, bool& changed) -> LONG {
    if (!hive.Find(path)) return ERROR_FILE_NOT_FOUND;
    if (!hive.SubKeys(path).empty()) return ERROR_ACCESS_DENIED;
    Hive kept(hive.rootName());
    const Key& rootKey = *hive.Find("");
    kept.Create("").values = rootKey.values;
    CopyKeysExcept(hive, rootKey, LowerAscii(path), kept);
    hive = std::move(kept);
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) { return RegDeleteKeyExA(hKey, lpSubKey, 0, 0); }
