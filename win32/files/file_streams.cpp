#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "host_path.h"
#include "missing_path.h"
#include "new_file_mode.h"
#include "share_modes.h"
#include "truncation.h"
#include "win32/errors.h"
#include "win32/file_io.h"
#include "win32/files.h"
#include "win32_stand_in/errno_errors.h"

namespace {

struct StreamMode {
  int flags = 0;  // open(2) flags other than the access mode and truncation
  bool truncates = false;
  win32::DataAccess access;
  std::string streamMode;  // for fdopen, which never truncates
};

// "r", "w" or "a", then any of "+", "b", "t" and, after "w", "x"; nothing else.
std::optional<StreamMode> ParseStreamMode(const char* mode) {
  if (mode == nullptr) return std::nullopt;
  StreamMode parsed;
  switch (mode[0]) {
    case 'r': parsed.access.reads = true; break;
    case 'w': parsed.access.writes = true; parsed.flags = O_CREAT; parsed.truncates = true; break;
    case 'a': parsed.access.writes = true; parsed.flags = O_CREAT | O_APPEND; break;
    default: return std::nullopt;
  }
  bool update = false;
  for (const char* c = mode + 1; *c; ++c) {
    if (*c == '+') {
      update = true;
    } else if (*c == 'x' && mode[0] == 'w') {
      parsed.flags |= O_EXCL;
    } else if (*c != 'b' && *c != 't') {
      return std::nullopt;
    }
  }
  if (update) parsed.access = win32::DataAccess{true, true};
  parsed.streamMode = std::string(1, mode[0]) + (update ? "+" : "");
  return parsed;
}

// The C runtime's secure open shares reading with a reader and nothing with a writer.
DWORD SecureShareMode(const win32::DataAccess& access) { return access.writes ? 0 : FILE_SHARE_READ; }

// Windows refuses to write a read-only file, or to open a folder as a stream, whoever asks.
bool RefusedByKind(int fd, const win32::DataAccess& access) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return false;
  if (S_ISDIR(status.st_mode)) return true;
  return access.writes && S_ISREG(status.st_mode) && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

errno_t Refuse(int fd, errno_t result, DWORD lastError) {
  if (fd >= 0) ::close(fd);
  SetLastError(lastError);
  errno = result;
  return result;
}

}  // namespace

errno_t fopen_s(FILE** stream, const char* fileName, const char* mode) {
  if (stream == nullptr) return Refuse(-1, EINVAL, ERROR_INVALID_PARAMETER);
  *stream = nullptr;
  const std::optional<StreamMode> parsed = ParseStreamMode(mode);
  if (!parsed || fileName == nullptr) return Refuse(-1, EINVAL, ERROR_INVALID_PARAMETER);
  const std::string host = win32::HostPathOrError(fileName);
  if (host.empty()) return Refuse(-1, win32::ErrnoForRefusedPath(), GetLastError());
  bool canMark = true;
  const int fd = win32::OpenForAccess(host, parsed->flags | O_CLOEXEC, win32::ModeInFolder(host, 0666),
                                      parsed->access, canMark);
  if (fd < 0) {
    const int openErrno = errno;
    if (openErrno == EEXIST) return Refuse(-1, EEXIST, ERROR_FILE_EXISTS);
    win32::SetLastErrorForPath(host, openErrno);
    return Refuse(-1, openErrno, GetLastError());
  }
  if (RefusedByKind(fd, parsed->access)) return Refuse(fd, EACCES, ERROR_ACCESS_DENIED);
  if (!win32::ClaimShareMode(fd, parsed->access, SecureShareMode(parsed->access), canMark)) {
    return Refuse(fd, EACCES, ERROR_SHARING_VIOLATION);
  }
  // Truncation waits until the sharing check has passed, so a refused writer changes nothing.
  if (parsed->truncates && !win32::EmptyFile(fd)) return Refuse(fd, errno, win32::ErrorFromErrno(errno));
  *stream = ::fdopen(fd, parsed->streamMode.c_str());
  if (*stream == nullptr) return Refuse(fd, errno, win32::ErrorFromErrno(errno));
  return 0;
}
