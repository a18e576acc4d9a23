#include "share_modes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "win32/errors.h"
#include "win32/file_io.h"

namespace win32 {
namespace {

// Far past any file's data; one byte each.
constexpr off_t kMarkBase = static_cast<off_t>(1) << 62;
enum class Mark : off_t { Reading, Writing, DenyingRead, DenyingWrite, DenyingDelete, Removing, Open };

flock MarkLock(Mark mark, short type) {
  flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kMarkBase + static_cast<off_t>(mark);
  lock.l_len = 1;
  return lock;
}

bool Place(int fd, Mark mark) {
  flock lock = MarkLock(mark, F_RDLCK);
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// True when another open description holds the mark (a probe fails safe: held).
bool HeldElsewhere(int fd, Mark mark) {
  flock probe = MarkLock(mark, F_WRLCK);
  return ::fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
}

struct Claim {
  bool applies;
  Mark own;       // placed by this open
  Mark conflict;  // refused when another open holds it
};

}  // namespace

int OpenForAccess(const std::string& hostPath, int flags, mode_t mode, DataAccess access, bool& canMark) {
  canMark = true;
  if (!access.writes) return ::open(hostPath.c_str(), flags | O_RDONLY, mode);
  const int fd = ::open(hostPath.c_str(), flags | O_RDWR, mode);
  if (fd >= 0 || errno != EACCES || access.reads) return fd;
  // A file its owner may write but not read: the writer goes unmarked.
  canMark = false;
  return ::open(hostPath.c_str(), flags | O_WRONLY, mode);
}

bool ClaimShareMode(int fd, DataAccess access, DWORD shareMode, bool canMark) {
  // Every open keeps its file from being replaced, whatever it shares.
  if (canMark && !Place(fd, Mark::Open)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
  }
  // An open that neither reads nor writes data takes part in no sharing, as on Windows.
  if (!access.reads && !access.writes) return true;
  const Claim claims[] = {
      {access.reads, Mark::Reading, Mark::DenyingRead},
      {access.writes, Mark::Writing, Mark::DenyingWrite},
      {(shareMode & FILE_SHARE_READ) == 0, Mark::DenyingRead, Mark::Reading},
      {(shareMode & FILE_SHARE_WRITE) == 0, Mark::DenyingWrite, Mark::Writing},
      {(shareMode & FILE_SHARE_DELETE) == 0, Mark::DenyingDelete, Mark::Removing},
  };
  // Marks first, probes after: two opens racing each other both see the other, so
  // at worst both are refused, never both let in.
  for (const Claim& claim : claims) {
    if (claim.applies && canMark && !Place(fd, claim.own)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return false;
    }
  }
  for (const Claim& claim : claims) {
    if (claim.applies && HeldElsewhere(fd, claim.conflict)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return false;
    }
  }
  return true;
}

RemovalClaim::~RemovalClaim() {
  if (fd_ >= 0) ::close(fd_);
}

bool RemovalClaim::Claim(const std::string& hostPath, Removal removal) {
  // Links, folders, devices and what cannot be opened carry no marks to respect; only
  // a regular file is opened, since opening a device may act on it.
  struct stat status {};
  if (::lstat(hostPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return true;
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  fd_ = ::open(hostPath.c_str(), O_RDONLY | kFlags);
  // A file its owner may write but not read: its claim probes without marking.
  const bool canMark = fd_ >= 0;
  if (fd_ < 0 && errno == EACCES) fd_ = ::open(hostPath.c_str(), O_WRONLY | kFlags);
  if (fd_ < 0) return true;
  // Mark first, probe after, as for opens.
  if (canMark && !Place(fd_, Mark::Removing)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
  }
  if (removal == Removal::Delete && HeldElsewhere(fd_, Mark::DenyingDelete)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
  }
  if (removal == Removal::Replace && HeldElsewhere(fd_, Mark::Open)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

}  // namespace win32
