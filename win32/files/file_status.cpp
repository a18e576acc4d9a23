/*
 * Answers questions about a path and changes its attributes, for C runtime callers and Win32
 * callers alike. The C calls return -1 and set both errno and the last error, while the Win32
 * calls set only the last error as their result. _access and _stat follow links; the attribute
 * calls look at the link itself.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos_attributes.h"
#include "host_path.h"
#include "missing_path.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32_stand_in/errno_errors.h"

using win32::HostPathOrError;

namespace {

// The C runtime's calls fail with errno set and leave the last error of the system call
// that failed under them.
int FailedOnPath(const std::string& host, int errnoValue) {
  win32::SetLastErrorForPath(host, errnoValue);
  // errno is set last, so nothing the call above does can replace the value the caller sees.
  errno = errnoValue;
  return -1;
}

// A path that maps nowhere: its last error is set already.
int FailedMapping() {
  errno = win32::ErrnoForRefusedPath();
  return -1;
}

}  // namespace

int _access(const char* path, int mode) {
  const std::string host = HostPathOrError(path);
  if (host.empty()) return FailedMapping();
  // Bit 2 asks for writing and bit 4 for reading, so 6 tests both. With neither bit set, only
  // existence is tested.
  int hostMode = F_OK;
  if (mode & 2) hostMode |= W_OK;
  if (mode & 4) hostMode |= R_OK;
  return ::access(host.c_str(), hostMode) == 0 ? 0 : FailedOnPath(host, errno);
}

int _stat(const char* path, struct _stat* buffer) {
  const std::string host = HostPathOrError(path);
  if (host.empty()) return FailedMapping();
  struct stat status;
  if (::stat(host.c_str(), &status) != 0) return FailedOnPath(host, errno);
  // Anything that is not a directory is reported as a regular file, with the host's nine
  // permission bits kept.
  buffer->st_mode = static_cast<unsigned short>((S_ISDIR(status.st_mode) ? _S_IFDIR : _S_IFREG) | (status.st_mode & 0777));
  buffer->st_nlink = static_cast<short>(status.st_nlink);
  buffer->st_size = static_cast<long>(status.st_size);
  return 0;
}

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
  const std::string host = HostPathOrError(lpFileName);
  if (host.empty()) return INVALID_FILE_ATTRIBUTES;
  struct stat status;
  if (::lstat(host.c_str(), &status) != 0) {
    win32::SetLastErrorForPath(host, errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  return win32::AttributesOf(host, status);
}

BOOL WINAPI SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes) {
  const std::string host = HostPathOrError(lpFileName);
  if (host.empty()) return FALSE;
  struct stat status;
  if (::lstat(host.c_str(), &status) != 0) {
    win32::SetLastErrorForPath(host, errno);
    return FALSE;
  }
  // Only regular files have their mode changed. chmod follows links, so a link let in here would
  // alter its target.
  if (S_ISREG(status.st_mode)) {
    const mode_t writable = S_IWUSR | S_IWGRP | S_IWOTH;
    // The mask drops the file type and keeps the permission and special bits.
    mode_t mode = status.st_mode & 07777;
    if (dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
      mode &= ~writable;
    } else if ((mode & writable) == 0) {
      mode |= S_IWUSR;
    }
    if (::chmod(host.c_str(), mode) != 0) {
      win32::SetLastErrorFromErrno();
      return FALSE;
    }
  }
  return win32::StoreAttributes(host, dwFileAttributes) ? TRUE : FALSE;
}
