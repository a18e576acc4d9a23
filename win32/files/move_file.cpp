#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host_path.h"
#include "missing_path.h"
#include "share_modes.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32_stand_in/errno_errors.h"

namespace {

constexpr DWORD kKnownFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH;

bool ReadOnlyFile(const struct stat& status) {
  return S_ISREG(status.st_mode) && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Why Windows keeps the source from taking an existing target's place; ERROR_SUCCESS
// when it replaces it. Only a file replaces, and only a writable file is replaced
// (root's permission to write anything notwithstanding).
DWORD ReplacementRefusal(const struct stat& source, const struct stat& target, DWORD flags) {
  if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) return ERROR_ALREADY_EXISTS;
  if (S_ISDIR(source.st_mode) || S_ISDIR(target.st_mode) || ReadOnlyFile(target)) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

// False with errno set when the folder's entries cannot be made durable.
bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  const int syncErrno = errno;
  ::close(fd);
  errno = syncErrno;
  return synced;
}

// A rename lives in the folders' entries: both must reach the disk.
bool SyncFolders(const std::string& source, const std::string& target) {
  const std::string sourceFolder = win32::HostFolderOf(source);
  const std::string targetFolder = win32::HostFolderOf(target);
  return SyncFolder(targetFolder) && (sourceFolder == targetFolder || SyncFolder(sourceFolder));
}

BOOL Refuse(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  using namespace win32;
  if (lpExistingFileName == nullptr || lpNewFileName == nullptr || (dwFlags & ~kKnownFlags) != 0) {
    return Refuse(ERROR_INVALID_PARAMETER);
  }
  const std::string source = HostPathOrError(lpExistingFileName);
  if (source.empty()) return FALSE;
  const std::string target = HostPathOrError(lpNewFileName);
  if (target.empty()) return FALSE;
  struct stat sourceStatus {};
  if (::lstat(source.c_str(), &sourceStatus) != 0) {
    SetLastErrorForPath(source, errno);
    return FALSE;
  }
  struct stat targetStatus {};
  const bool targetExists = ::lstat(target.c_str(), &targetStatus) == 0;
  // A move onto the same file changes nothing and succeeds, as on Windows.
  if (targetExists && targetStatus.st_dev == sourceStatus.st_dev && targetStatus.st_ino == sourceStatus.st_ino) {
    return TRUE;
  }
  if (targetExists) {
    const DWORD refusal = ReplacementRefusal(sourceStatus, targetStatus, dwFlags);
    if (refusal != ERROR_SUCCESS) return Refuse(refusal);
  }
  RemovalClaim sourceClaim;
  if (!sourceClaim.Claim(source, Removal::Delete)) return FALSE;
  RemovalClaim targetClaim;
  if (targetExists && !targetClaim.Claim(target, Removal::Replace)) return FALSE;
  // A target that appeared since the look is never replaced unasked.
  const unsigned int renameFlags = targetExists ? 0u : RENAME_NOREPLACE;
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), renameFlags) != 0) {
    // Moves are renames only: another volume would need a copy, which the stand-in never makes.
    if (errno == EXDEV) return Refuse((dwFlags & MOVEFILE_COPY_ALLOWED) ? ERROR_NOT_SUPPORTED : ERROR_NOT_SAME_DEVICE);
    SetLastErrorForPath(target, errno);
    return FALSE;
  }
  if ((dwFlags & MOVEFILE_WRITE_THROUGH) != 0 && !SyncFolders(source, target)) {
    SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}
