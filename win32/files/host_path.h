// Windows path to host path for the file functions, with Win32's error for a path that names no place.
#pragma once

#include <cerrno>
#include <string>

#include "win32/errors.h"
#include "win32_stand_in/prefix.h"

namespace win32 {

// The host path, or empty with the last error set: ERROR_INVALID_NAME for a name Windows
// forbids, else ERROR_PATH_NOT_FOUND (null, empty, UNC or device paths).
inline std::string HostPathOrError(LPCSTR windowsPath, PathUse use = PathUse::Name) {
  std::string host = windowsPath ? HostPath(windowsPath, use) : std::string();
  if (host.empty()) {
    SetLastError(windowsPath && HoldsForbiddenName(windowsPath, use) ? ERROR_INVALID_NAME : ERROR_PATH_NOT_FOUND);
  }
  return host;
}

// The C runtime's errno for a path that HostPathOrError refused.
inline int ErrnoForRefusedPath() { return GetLastError() == ERROR_INVALID_NAME ? EINVAL : ENOENT; }

// The folder that holds a host path's last component ("." for a bare name).
inline std::string HostFolderOf(std::string hostPath) {
  while (hostPath.size() > 1 && hostPath.back() == '/') hostPath.pop_back();
  const std::size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

}  // namespace win32
