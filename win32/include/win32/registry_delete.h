// advapi32: deleting registry keys.
#pragma once

#include "win32/registry.h"

// Deletes the subkey with its values; it must have no subkeys of its own
// (ERROR_ACCESS_DENIED otherwise). ERROR_FILE_NOT_FOUND when it does not exist.
// The stand-in takes a predefined root as hKey (HKEY_LOCAL_MACHINE, ...) and gives
// ERROR_INVALID_HANDLE for any other handle. KEY_WOW64_32KEY in samDesired selects
// the 32-bit view of HKEY_LOCAL_MACHINE\Software, as it does when opening a key.
LONG WINAPI RegDeleteKeyExA(HKEY hKey, LPCSTR lpSubKey, REGSAM samDesired, DWORD Reserved);
LONG WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);
