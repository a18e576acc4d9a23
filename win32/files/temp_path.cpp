/*
 * Reports the user's temporary folder as a Windows path with a trailing backslash.
 */
#include <cstring>
#include <string>

#include "win32/errors.h"
#include "win32/files.h"
#include "win32_stand_in/prefix.h"

DWORD WINAPI GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  win32::PrefixTempFolder();
  const std::string path = "C:\\users\\" + win32::PrefixUserName() + "\\AppData\\Local\\Temp\\";
  const auto length = static_cast<DWORD>(path.size());
  // The size returned here counts the NUL; the length returned on success does not.
  if (lpBuffer == nullptr || nBufferLength <= length) return length + 1;
  std::memcpy(lpBuffer, path.c_str(), path.size() + 1);
  return length;
}
