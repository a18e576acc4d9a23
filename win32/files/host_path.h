// Windows path to host path for the file functions, with Win32's error for a path that names no place.
#pragma once

#include <string>

#include "win32/errors.h"
#include "win32/prefix.h"

namespace win32 {

// The host path, or empty with ERROR_PATH_NOT_FOUND set (null, empty, UNC or device paths).
inline std::string HostPathOrError(LPCSTR windowsPath) {
  std::string host = windowsPath ? HostPath(windowsPath) : std::string();
  if (host.empty()) SetLastError(ERROR_PATH_NOT_FOUND);
  return host;
}

}  // namespace win32
