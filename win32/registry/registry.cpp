/*
 * Implements the ANSI registry calls for opening, creating, reading, writing, enumerating and
 * closing keys. Apart from closing, a call checks its arguments, turns the handle into an OpenKey
 * with ResolveKey, and works on the hive of that key's root in a callback it passes to AccessHive.
 * The callbacks test KeyLives before they look anything up, so a handle whose key is gone gets
 * ERROR_KEY_DELETED. A new handle is registered after the callback has returned success. Callbacks
 * that alter the hive set the changed flag.
 */
#include "win32/registry.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hive_store.h"
#include "key_path.h"
#include "open_key.h"
#include "win32/errors.h"
#include "win32/text.h"
#include "win32_stand_in/handle_table.h"
#include "win32_stand_in/utf16.h"

namespace {

using win32::registry::AccessHive;
using win32::registry::AsksForBothViews;
using win32::registry::Hive;
using win32::registry::HiveWritable;
using win32::registry::Key;
using win32::registry::KeyLives;
using win32::registry::OpenKey;
using win32::registry::RegisterKey;
using win32::registry::ResolveKey;
using win32::registry::SubKeyPath;
using win32::registry::Value;

constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK;

bool IsValidName(const char* name) { return !name || !std::strpbrk(name, "\r\n"); }

// A handle's key must still be there before anything is found or made below it.
LONG OpenSubKey(HKEY parent, LPCSTR subKey, REGSAM access, PHKEY result) {
  if (!result || AsksForBothViews(access)) return ERROR_INVALID_PARAMETER;
  std::optional<OpenKey> base = ResolveKey(parent);
  if (!base) return ERROR_INVALID_HANDLE;
  const std::optional<std::string> path = SubKeyPath(*base, subKey, access);
  if (!path) return ERROR_BAD_PATHNAME;
  // Takes the path as the hive's key holds it, so the new handle carries that form and not the
  // caller's spelling. The string copy outlasts the callback.
  std::string foundPath;
  const LONG found = AccessHive(base->root, [&](Hive& hive, bool&) -> LONG {
    if (!KeyLives(hive, *base)) return ERROR_KEY_DELETED;
    const Key* key = hive.Find(*path);
    if (!key) return ERROR_FILE_NOT_FOUND;
    foundPath = key->path;
    return ERROR_SUCCESS;
  });
  if (found != ERROR_SUCCESS) return found;
  // Comes after the lookup, so a missing key reports ERROR_FILE_NOT_FOUND even if write rights
  // were also asked for on a read-only hive.
  if ((access & kWriteRights) && !HiveWritable(base->root)) return ERROR_ACCESS_DENIED;
  *result = RegisterKey(OpenKey(base->root, foundPath, access));
  return ERROR_SUCCESS;
}

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Windows keeps strings in UTF-16 and tells their size as kept, not as the ANSI calls hand them out.
DWORD StoredSize(const Value& value) {
  // Other types count their bytes as they are. A string such as "abc" with its NUL holds 4 bytes
  // and counts as 4 UTF-16 units, 8 bytes.
  if (!IsStringType(value.type)) return static_cast<DWORD>(value.data.size());
  const std::string_view text(reinterpret_cast<const char*>(value.data.data()), value.data.size());
  return static_cast<DWORD>(win32::Utf16FromUtf8(text).size() * sizeof(char16_t));
}

// Hands data to a caller's buffer by the registry's rules: a null buffer asks for the size,
// a short one gets ERROR_MORE_DATA and the size it needs.
LONG CopyData(const Value& value, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (type) *type = value.type;
  if (!size) return ERROR_SUCCESS;
  const DWORD needed = static_cast<DWORD>(value.data.size());
  // With 4 bytes stored and room for 3, nothing is copied, *size becomes 4 and the caller can
  // retry. With a null buffer this test is skipped and the size is reported with success.
  if (data && *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (data && needed) std::memcpy(data, value.data.data(), needed);
  // A string stored without its NUL gets one where the buffer has room, as Windows does.
  if (data && IsStringType(value.type) && needed && needed < *size && value.data.back() != 0) data[needed] = 0;
  *size = needed;
  return ERROR_SUCCESS;
}

// Runs a reading access on the key behind a handle that holds the right it needs.
LONG ReadKey(HKEY handle, REGSAM right, const std::function<LONG(const Hive&, const Key&)>& read) {
  std::optional<OpenKey> open = ResolveKey(handle);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!(open->access & right)) return ERROR_ACCESS_DENIED;
  return AccessHive(open->root, [&](Hive& hive, bool&) -> LONG {
    // KeyLives has to come first: it establishes that the key is in the hive, which is what allows
    // Find's result to be dereferenced without a null test.
    return KeyLives(hive, *open) ? read(hive, *hive.Find(open->path)) : ERROR_KEY_DELETED;
  });
}

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The names of a key's subkeys in the order Windows enumerates them: compared upper-cased.
std::vector<std::string> SubKeyNames(const Hive& hive, const Key& key) {
  std::vector<std::string> names;
  // Keeps what follows the last backslash: "Software\Foo" gives "Foo". Without a backslash rfind
  // gives npos, and adding 1 wraps to 0, so "Software" stays whole.
  for (const Key* subKey : hive.SubKeys(key.path)) names.push_back(subKey->path.substr(subKey->path.rfind('\\') + 1));
  // Upper-casing matters for the characters between "Z" and "a": "ab" sorts before "a_b" because
  // "B" is below "_", whereas lower-case "b" is above it.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return UpperAscii(a) < UpperAscii(b); });
  return names;
}

}  // namespace

LONG WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  return OpenSubKey(hKey, lpSubKey, samDesired, phkResult);
}

LONG WINAPI RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  std::optional<OpenKey> base = ResolveKey(hKey);
  if (!base) return ERROR_INVALID_HANDLE;
  // This call has no rights argument, so it asks for as much as the root allows. KEY_ALL_ACCESS on
  // an unwritable root would make OpenSubKey fail with ERROR_ACCESS_DENIED even for a caller who
  // means to read.
  return OpenSubKey(hKey, lpSubKey, HiveWritable(base->root) ? KEY_ALL_ACCESS : KEY_READ, phkResult);
}

LONG WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired,
                            const LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult || !IsValidName(lpSubKey) || AsksForBothViews(samDesired)) return ERROR_INVALID_PARAMETER;
  std::optional<OpenKey> base = ResolveKey(hKey);
  if (!base) return ERROR_INVALID_HANDLE;
  const std::optional<std::string> path = SubKeyPath(*base, lpSubKey, samDesired);
  if (!path) return ERROR_BAD_PATHNAME;
  std::string keyPath;
  DWORD disposition = REG_OPENED_EXISTING_KEY;
  const LONG result = AccessHive(base->root, [&](Hive& hive, bool& changed) -> LONG {
    if (!KeyLives(hive, *base)) return ERROR_KEY_DELETED;
    // An existing key is opened and left as it is, without touching changed; Create runs just for
    // a missing one. The disposition starts as REG_OPENED_EXISTING_KEY, so this branch has nothing
    // to set.
    if (const Key* existing = hive.Find(*path)) {
      keyPath = existing->path;
      return ERROR_SUCCESS;
    }
    keyPath = hive.Create(*path).path;
    disposition = REG_CREATED_NEW_KEY;
    changed = true;
    return ERROR_SUCCESS;
  });
  if (result != ERROR_SUCCESS) return result;
  if ((samDesired & kWriteRights) && !HiveWritable(base->root)) return ERROR_ACCESS_DENIED;
  *phkResult = RegisterKey(OpenKey(base->root, keyPath, samDesired));
  if (lpdwDisposition) *lpdwDisposition = disposition;
  return ERROR_SUCCESS;
}

LONG WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  if (!lpData && cbData) return ERROR_NOACCESS;
  if (!IsValidName(lpValueName)) return ERROR_INVALID_PARAMETER;
  std::optional<OpenKey> open = ResolveKey(hKey);
  if (!open) return ERROR_INVALID_HANDLE;
  if (!(open->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  // The caller's bytes are copied as they come, so a string passed without its NUL is stored
  // without it; CopyData makes up for that on reading.
  Value value{lpValueName ? lpValueName : "", dwType, std::vector<BYTE>(lpData, lpData + cbData)};
  return AccessHive(open->root, [&](Hive& hive, bool& changed) -> LONG {
    if (!KeyLives(hive, *open)) return ERROR_KEY_DELETED;
    hive.Find(open->path)->SetValue(std::move(value));
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  return ReadKey(hKey, KEY_QUERY_VALUE, [&](const Hive&, const Key& key) -> LONG {
    const Value* value = key.FindValue(lpValueName ? lpValueName : "");
    return value ? CopyData(*value, lpType, lpData, lpcbData) : ERROR_FILE_NOT_FOUND;
  });
}

LONG WINAPI RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                          LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  return ReadKey(hKey, KEY_QUERY_VALUE, [&](const Hive&, const Key& key) -> LONG {
    if (dwIndex >= key.values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& value = key.values[dwIndex];
    // The count includes the NUL on the way in and leaves it out on the way back: "Path" needs
    // room for 5 and returns 4.
    if (value.name.size() + 1 > *lpcchValueName) return ERROR_MORE_DATA;
    std::memcpy(lpValueName, value.name.c_str(), value.name.size() + 1);
    *lpcchValueName = static_cast<DWORD>(value.name.size());
    return CopyData(value, lpType, lpData, lpcbData);
  });
}

LONG WINAPI RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                          LPDWORD lpcchClass, LPFILETIME lpftLastWriteTime) {
  if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
  const LONG result = ReadKey(hKey, KEY_ENUMERATE_SUB_KEYS, [&](const Hive& hive, const Key& key) -> LONG {
    // The list is built and sorted anew for each index, so deleting a subkey during an enumeration
    // moves the later names down by one.
    const std::vector<std::string> names = SubKeyNames(hive, key);
    if (dwIndex >= names.size()) return ERROR_NO_MORE_ITEMS;
    const std::string& name = names[dwIndex];
    if (name.size() + 1 > *lpcchName) return ERROR_MORE_DATA;
    std::memcpy(lpName, name.c_str(), name.size() + 1);
    *lpcchName = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
  });
  if (result != ERROR_SUCCESS) return result;
  // Uses the buffer size the caller gave, so it has to run before the size is overwritten with 0.
  // Class names and write times are reported as empty for each key.
  if (lpClass && lpcchClass && *lpcchClass) *lpClass = '\0';
  if (lpcchClass) *lpcchClass = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LONG WINAPI RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                             LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                             LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                             LPFILETIME lpftLastWriteTime) {
  const LONG result = ReadKey(hKey, KEY_QUERY_VALUE, [&](const Hive& hive, const Key& key) -> LONG {
    DWORD longestName = 0;
    DWORD longestData = 0;
    for (const Value& value : key.values) {
      // Name lengths are without the NUL; a caller sizing buffers for the enumeration calls has to
      // add 1. Data lengths are the UTF-16 sizes from StoredSize.
      longestName = std::max(longestName, static_cast<DWORD>(value.name.size()));
      longestData = std::max(longestData, StoredSize(value));
    }
    const std::vector<std::string> subKeys = SubKeyNames(hive, key);
    DWORD longestSubKey = 0;
    for (const std::string& name : subKeys) longestSubKey = std::max(longestSubKey, static_cast<DWORD>(name.size()));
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
  // A predefined root is not released, so closing one succeeds and it stays usable.
  if (win32::registry::PredefinedRoot(hKey)) return ERROR_SUCCESS;
  // Checks the kind of object first, so that a handle to something other than a registry key is
  // refused and left open.
  if (!win32::HandleAs<OpenKey>(hKey)) return ERROR_INVALID_HANDLE;
  win32::ReleaseHandle(hKey);
  return ERROR_SUCCESS;
}
