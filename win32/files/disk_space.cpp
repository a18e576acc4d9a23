/*
 * Reports the size and free space of the volume that holds a directory, as byte totals or as
 * clusters and sectors. Both calls get their numbers from one statvfs lookup and fill only the
 * outputs whose pointers are not null.
 */
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "host_path.h"
#include "missing_path.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32_stand_in/errno_errors.h"

namespace {

// The volume that holds an existing directory (null: the working directory).
bool VolumeOf(LPCSTR directory, struct statvfs& volume) {
  // Only a null pointer selects the working directory; an empty host path means the mapping
  // failed.
  const std::string host = directory ? win32::HostPathOrError(directory) : std::string(".");
  if (host.empty()) return false;
  struct stat status;
  if (::stat(host.c_str(), &status) != 0) {
    win32::SetLastErrorForPath(host, errno);
    return false;
  }
  // Windows asks for a directory; a file's name is not one.
  if (!S_ISDIR(status.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return false;
  }
  if (::statvfs(host.c_str(), &volume) != 0) {
    win32::SetLastErrorFromErrno();
    return false;
  }
  return true;
}

// Values too large for a DWORD are capped at its maximum instead of wrapping to a small number.
void Put(LPDWORD out, ULONGLONG value) {
  if (out) *out = static_cast<DWORD>(std::min<ULONGLONG>(value, std::numeric_limits<DWORD>::max()));
}

}  // namespace

BOOL WINAPI GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                                PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
  struct statvfs volume;
  if (!VolumeOf(lpDirectoryName, volume)) return FALSE;
  // The block counts below are in units of f_frsize, so this is the factor that turns them into
  // bytes.
  const ULONGLONG unit = volume.f_frsize;
  // f_bavail leaves out blocks reserved for privileged users, while f_bfree further down includes
  // them.
  if (lpFreeBytesAvailableToCaller) lpFreeBytesAvailableToCaller->QuadPart = volume.f_bavail * unit;
  if (lpTotalNumberOfBytes) lpTotalNumberOfBytes->QuadPart = volume.f_blocks * unit;
  if (lpTotalNumberOfFreeBytes) lpTotalNumberOfFreeBytes->QuadPart = volume.f_bfree * unit;
  return TRUE;
}

BOOL WINAPI GetDiskFreeSpaceA(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                              LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters) {
  struct statvfs volume;
  if (!VolumeOf(lpRootPathName, volume)) return FALSE;
  // Windows volumes count 512-byte sectors; a unit that is no multiple of them is one sector.
  constexpr ULONGLONG kSector = 512;
  const ULONGLONG unit = volume.f_frsize;
  // A 4096-byte unit is reported as 8 sectors of 512 bytes, a 1000-byte unit as 1 sector of 1000.
  // Either way the product is the unit, so cluster counts need no scaling.
  const bool wholeSectors = unit >= kSector && unit % kSector == 0;
  Put(lpSectorsPerCluster, wholeSectors ? unit / kSector : 1);
  Put(lpBytesPerSector, wholeSectors ? kSector : unit);
  Put(lpNumberOfFreeClusters, volume.f_bavail);
  Put(lpTotalNumberOfClusters, volume.f_blocks);
  return TRUE;
}
