#include "win32/registry.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "hive_store.h"
#include "key_path.h"
#include "win32/errors.h"
#include "win32/handles.h"

namespace {

using win32::registry::AccessHive;
using win32::registry::Hive;
using win32::registry::HiveWritable;
using win32::registry::InView;
using win32::registry::JoinPath;
using win32::registry::Key;
using win32::registry::PredefinedRoot;
using win32::registry::Root;
using win32::registry::Value;

struct OpenKey : win32::KernelObject {
  OpenKey(Root root, std::string path, REGSAM access) : root(root), path(std::move(path)), access(access) {}
  Root root;
  std::string path;
  REGSAM access;
};

constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK;

// The open key behind a handle; the predefined roots are open with every right.
std::optional<OpenKey> Resolve(HKEY key) {
  if (std::optional<Root> root = PredefinedRoot(key)) return OpenKey(*root, "", KEY_ALL_ACCESS);
  const OpenKey* open = win32::HandleAs<OpenKey>(key);
  if (!open) return std::nullopt;
  return *open;
}

bool IsValidName(const char* name) { return !name || !std::strpbrk(name, "\r\n"); }

void StoreHandle(PHKEY result, OpenKey key) {
  *result = static_cast<HKEY>(win32::RegisterHandle(std::make_unique<OpenKey>(std::move(key))));
}

LONG OpenSubKey(HKEY parent, LPCSTR subKey, REGSAM access, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::optional<OpenKey> base = Resolve(parent);
  if (!base) return ERROR_INVALID_HANDLE;
  const std::string path = InView(base->root, JoinPath(base->path, subKey), access);
  std::string foundPath;
  const LONG found = AccessHive(base->root, [&](Hive& hive, bool&) -> LONG {
    const Key* key = hive.Find(path);
    if (!key) return ERROR_FILE_NOT_FOUND;
    foundPath = key->path;
    return ERROR_SUCCESS;
  });
  if (found != ERROR_SUCCESS) return found;
  if ((access & kWriteRights) && !HiveWritable(base->root)) return ERROR_ACCESS_DENIED;
  StoreHandle(result, OpenKey(base->root, foundPath, access));
  return ERROR_SUCCESS;
}

// Hands data to a caller's buffer by the registry's rules: a null buffer asks for the size,
// a short one gets ERROR_MORE_DATA and the size it needs.
LONG CopyData(const Value& value, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (type) *type = value.type;
  if (!size) return ERROR_SUCCESS;
  const DWORD needed = static_cast<DWORD>(value.data.size());
  if (data && *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (data && needed) std::memcpy(data, value.data.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

// Runs a reading access on the key behind a handle that holds KEY_QUERY_VALUE.
LONG ReadKey(HKEY handle, const std::function<LONG(const Hive&, const Key&)>& read) {
  std::optional<OpenKey> open = Resolve(handle);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!(open->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  return AccessHive(open->root, [&](Hive& hive, bool&) -> LONG {
    const Key* key = hive.Find(open->path);
    return key ? read(hive, *key) : ERROR_KEY_DELETED;
  });
}

}  // namespace

LONG WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  return OpenSubKey(hKey, lpSubKey, samDesired, phkResult);
}

LONG WINAPI RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  std::optional<OpenKey> base = Resolve(hKey);
  if (!base) return ERROR_INVALID_HANDLE;
  return OpenSubKey(hKey, lpSubKey, HiveWritable(base->root) ? KEY_ALL_ACCESS : KEY_READ, phkResult);
}

LONG WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired,
                            const LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult || !IsValidName(lpSubKey)) return ERROR_INVALID_PARAMETER;
  std::optional<OpenKey> base = Resolve(hKey);
  if (!base) return ERROR_INVALID_HANDLE;
  const std::string path = InView(base->root, JoinPath(base->path, lpSubKey), samDesired);
  std::string keyPath;
  DWORD disposition = REG_OPENED_EXISTING_KEY;
  const LONG result = AccessHive(base->root, [&](Hive& hive, bool& changed) -> LONG {
    if (const Key* existing = hive.Find(path)) {
      keyPath = existing->path;
      return ERROR_SUCCESS;
    }
    keyPath = hive.Create(path).path;
    disposition = REG_CREATED_NEW_KEY;
    changed = true;
    return ERROR_SUCCESS;
  });
  if (result != ERROR_SUCCESS) return result;
  if ((samDesired & kWriteRights) && !HiveWritable(base->root)) return ERROR_ACCESS_DENIED;
  StoreHandle(phkResult, OpenKey(base->root, keyPath, samDesired));
  if (lpdwDisposition) *lpdwDisposition = disposition;
  return ERROR_SUCCESS;
}

LONG WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  if ((!lpData && cbData) || !IsValidName(lpValueName)) return ERROR_INVALID_PARAMETER;
  std::optional<OpenKey> open = Resolve(hKey);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!(open->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  Value value{lpValueName ? lpValueName : "", dwType, std::vector<BYTE>(lpData, lpData + cbData)};
  return AccessHive(open->root, [&](Hive& hive, bool& changed) -> LONG {
    Key* key = hive.Find(open->path);
    if (!key) return ERROR_KEY_DELETED;
    key->SetValue(std::move(value));
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  return ReadKey(hKey, [&](const Hive&, const Key& key) -> LONG {
    const Value* value = key.FindValue(lpValueName ? lpValueName : "");
    return value ? CopyData(*value, lpType, lpData, lpcbData) : ERROR_FILE_NOT_FOUND;
  });
}

LONG WINAPI RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                          LPBYTE lpData, LPDWORD lpcbData) {
  if ((lpValueName && !lpcchValueName) || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  return ReadKey(hKey, [&](const Hive&, const Key& key) -> LONG {
    if (dwIndex >= key.values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& value = key.values[dwIndex];
    if (lpValueName) {
      if (value.name.size() + 1 > *lpcchValueName) return ERROR_MORE_DATA;
      std::memcpy(lpValueName, value.name.c_str(), value.name.size() + 1);
      *lpcchValueName = static_cast<DWORD>(value.name.size());
    }
    return CopyData(value, lpType, lpData, lpcbData);
  });
}

LONG WINAPI RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                             LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                             LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                             LPFILETIME lpftLastWriteTime) {
  const LONG result = ReadKey(hKey, [&](const Hive& hive, const Key& key) -> LONG {
    DWORD longestName = 0;
    DWORD longestData = 0;
    for (const Value& value : key.values) {
      longestName = std::max(longestName, static_cast<DWORD>(value.name.size()));
      longestData = std::max(longestData, static_cast<DWORD>(value.data.size()));
    }
    const std::vector<const Key*> subKeys = hive.SubKeys(key.path);
    DWORD longestSubKey = 0;
    for (const Key* subKey : subKeys) {
      const std::size_t separator = subKey->path.rfind('\\');
      const std::size_t nameLength =
          separator == std::string::npos ? subKey->path.size() : subKey->path.size() - separator - 1;
      longestSubKey = std::max(longestSubKey, static_cast<DWORD>(nameLength));
    }
    if (lpcValues) *lpcValues = static_cast<DWORD>(key.values.size());
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = longestName;
    if (lpcbMaxValueLen) *lpcbMaxValueLen = longestData;
    if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(subKeys.size());
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = longestSubKey;
    return ERROR_SUCCESS;
  });
  if (result != ERROR_SUCCESS) return result;
  if (lpClass && lpcchClass && *lpcchClass) *lpClass = '\0';
  if (lpcchClass) *lpcchClass = 0;
  if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LONG WINAPI RegCloseKey(HKEY hKey) {
  if (PredefinedRoot(hKey)) return ERROR_SUCCESS;
  if (!win32::HandleAs<OpenKey>(hKey)) return ERROR_INVALID_HANDLE;
  win32::ReleaseHandle(hKey);
  return ERROR_SUCCESS;
}
