// advapi32: deleting registry keys and values.
#pragma once

#include "win32/registry.h"

// Deletes the subkey with its values; it must have no subkeys of its own
// (ERROR_ACCESS_DENIED otherwise). ERROR_FILE_NOT_FOUND when it does not exist.
// hKey is a predefined root or an open key; an empty lpSubKey deletes hKey's own key. KEY_WOW64_32KEY in samDesired selects
// the 32-bit view of HKEY_LOCAL_MACHINE\Software, as it does when opening a key.
// Handles still open on the deleted key give ERROR_KEY_DELETED from then on.
LONG WINAPI RegDeleteKeyExA(HKEY hKey, LPCSTR lpSubKey, REGSAM samDesired, DWORD Reserved);
LONG WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);

// Needs KEY_SET_VALUE; ERROR_FILE_NOT_FOUND when the key has no such value.
LONG WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);
