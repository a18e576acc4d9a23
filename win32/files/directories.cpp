/*
 * Deletes files and creates or removes folders on the host, reporting failures through the Win32
 * last error. Each call maps its path first, then leaves the change to one host call; the two
 * removals look at the entry with lstat beforehand, so a link is judged as itself.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host_path.h"
#include "missing_path.h"
#include "new_file_mode.h"
#include "share_modes.h"
#include "win32/errors.h"
#include "win32/files.h"

namespace {

// Call it directly after the failed host call, while errno still belongs to that call.
BOOL Failed(const std::string& host) {
  win32::SetLastErrorForPath(host, errno);
  return FALSE;
}

}  // namespace

BOOL WINAPI DeleteFileA(LPCSTR lpFileName) {
  const std::string host = win32::HostPathOrError(lpFileName);
  if (host.empty()) return FALSE;
  struct stat status;
  if (::lstat(host.c_str(), &status) != 0) return Failed(host);
  // Windows deletes neither folders nor read-only files here; a link goes, its target stays.
  const bool readOnly = S_ISREG(status.st_mode) && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  if (S_ISDIR(status.st_mode) || readOnly) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The claim must succeed before the unlink, and the object stays in scope until the unlink is
  // done.
  win32::RemovalClaim claim;
  if (!claim.Claim(host, win32::Removal::Delete)) return FALSE;
  return ::unlink(host.c_str()) == 0 ? TRUE : Failed(host);
}

BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  const std::string host = win32::HostPathOrError(lpPathName);
  if (host.empty()) return FALSE;
  return ::mkdir(host.c_str(), win32::ModeInFolder(host, 0777)) == 0 ? TRUE : Failed(host);
}

BOOL WINAPI RemoveDirectoryA(LPCSTR lpPathName) {
  const std::string host = win32::HostPathOrError(lpPathName);
  if (host.empty()) return FALSE;
  struct stat status;
  if (::lstat(host.c_str(), &status) != 0) return Failed(host);
  // A link to a folder is removed with unlink, since rmdir refuses links. A dangling link, or one
  // to a file, is not a directory.
  if (S_ISLNK(status.st_mode)) {
    struct stat target;
    if (::stat(host.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
    return ::unlink(host.c_str()) == 0 ? TRUE : Failed(host);
  }
  if (!S_ISDIR(status.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  return ::rmdir(host.c_str()) == 0 ? TRUE : Failed(host);
}
