#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>

#include "host_path.h"
#include "missing_path.h"
#include "win32/errors.h"
#include "win32/files.h"

BOOL WINAPI GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                                PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
  const std::string host = lpDirectoryName ? win32::HostPathOrError(lpDirectoryName) : std::string(".");
  if (host.empty()) return FALSE;
  struct stat status;
  if (::stat(host.c_str(), &status) != 0) {
    win32::SetLastErrorForPath(host, errno);
    return FALSE;
  }
  // Windows asks for a directory; a file's name is not one.
  if (!S_ISDIR(status.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  struct statvfs volume;
  if (::statvfs(host.c_str(), &volume) != 0) {
    win32::SetLastErrorFromErrno();
    return FALSE;
  }
  const ULONGLONG unit = volume.f_frsize;
  if (lpFreeBytesAvailableToCaller) lpFreeBytesAvailableToCaller->QuadPart = volume.f_bavail * unit;
  if (lpTotalNumberOfBytes) lpTotalNumberOfBytes->QuadPart = volume.f_blocks * unit;
  if (lpTotalNumberOfFreeBytes) lpTotalNumberOfFreeBytes->QuadPart = volume.f_bfree * unit;
  return TRUE;
}
