/*
 * Opens host files behind Win32 handles and serves reads, writes, seeks, flushes, size queries and
 * time changes through them. CreateFileA inspects the path, opens it, claims the share mode, and
 * only then truncates and applies attributes, so a refused caller leaves existing content alone.
 * The resulting OpenFile goes into the handle table, and the other calls look it up there. The
 * file position lives in the host descriptor, so reads, writes and seeks on a handle move the same
 * position.
 */
#include "win32/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string_view>
#include <memory>

#include "dos_attributes.h"
#include "host_file_time.h"
#include "host_path.h"
#include "missing_path.h"
#include "new_file_mode.h"
#include "share_modes.h"
#include "truncation.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32_stand_in/errno_errors.h"
#include "win32_stand_in/handle_table.h"

namespace win32 {
namespace {

// Owns the descriptor and closes it on destruction. The access field holds the rights the caller
// asked for, which can be narrower than those the descriptor was opened with.
struct OpenFile : KernelObject {
  OpenFile(int descriptor, DataAccess granted) : fd(descriptor), access(granted) {}
  ~OpenFile() override { ::close(fd); }
  int fd;
  DataAccess access;
};

// Windows runs a file by its extension; the host needs execute bits. A new ".exe"
// gets them (within the umask) so that an installed program can be started.
mode_t CreationMode(const std::string& hostPath) {
  constexpr std::string_view kProgramExtension = ".exe";
  // A shorter name would make the subtraction below wrap around.
  if (hostPath.size() < kProgramExtension.size()) return 0666;
  const std::string_view extension = std::string_view(hostPath).substr(hostPath.size() - kProgramExtension.size());
  for (std::size_t i = 0; i < extension.size(); ++i) {
    // The comparison ignores case, so "SETUP.EXE" gets 0777 while "notes.txt" gets 0666.
    if (std::tolower(static_cast<unsigned char>(extension[i])) != kProgramExtension[i]) return 0666;
  }
  return 0777;
}

// Checks only that the handle is an open file. Seeking, size queries and time changes use it
// directly and so need no particular access right.
OpenFile* FileOf(HANDLE handle) {
  OpenFile* file = HandleAs<OpenFile>(handle);
  if (file == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

// Overlapped I/O is not part of the stand-in; a handle reads or writes only as it was opened to.
OpenFile* SynchronousFileOf(HANDLE handle, LPOVERLAPPED overlapped, bool DataAccess::*needed) {
  if (overlapped != nullptr) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  OpenFile* file = FileOf(handle);
  // The member pointer picks the right to test: reads for ReadFile, writes for WriteFile and
  // FlushFileBuffers.
  if (file != nullptr && !(file->access.*needed)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return file;
}

// -1 for a disposition Win32 does not know.
int DispositionFlags(DWORD disposition) {
  // The values double as a record of what the disposition means: CreateFileA strips O_TRUNC before
  // opening and tests it again later.
  switch (disposition) {
    case CREATE_NEW: return O_CREAT | O_EXCL;
    case CREATE_ALWAYS: return O_CREAT | O_TRUNC;
    case OPEN_EXISTING: return 0;
    case OPEN_ALWAYS: return O_CREAT;
    case TRUNCATE_EXISTING: return O_TRUNC;
    default: return -1;
  }
}

// Truncating counts as writing even when the caller asks for read access only.
bool ChangesData(DWORD desiredAccess, DWORD disposition) {
  return (desiredAccess & GENERIC_WRITE) != 0 || disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
}

// What is at the path before the open; `exists` false when nothing is.
struct Existing {
  bool exists = false;
  bool readOnly = false;
  bool directory = false;
};

Existing Inspect(const std::string& hostPath, bool followLink) {
  struct stat status {};
  const int result = followLink ? ::stat(hostPath.c_str(), &status) : ::lstat(hostPath.c_str(), &status);
  // Any failure counts as nothing there; the open that follows meets the real error and reports
  // it.
  if (result != 0) return {};
  // Root ignores permission bits, Windows does not: a read-only file refuses writers whoever asks.
  return {true, S_ISREG(status.st_mode) && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0,
          S_ISDIR(status.st_mode)};
}

// Read-only keeps the other permission bits, a program's execute bits among them.
bool DropWritePermission(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return false;
  // The mask clears the three write bits, so 0755 becomes 0555 and 0644 becomes 0444.
  return ::fchmod(fd, status.st_mode & 07555) == 0;
}

// A file that the call creates or replaces takes the attributes asked for; a new
// file has none stored yet.
bool ApplyAttributes(int fd, const std::string& hostPath, DWORD attributes, bool existed) {
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0 && !DropWritePermission(fd)) {
    SetLastErrorFromErrno();
    return false;
  }
  // A replaced file goes on even with no bits to store, because StoreAttributes must then remove
  // the ones left from before.
  if (!existed && (attributes & kStoredAttributes) == 0) return true;
  return StoreAttributes(hostPath, attributes);
}

}  // namespace
}  // namespace win32

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                          DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  using namespace win32;
  const int disposition = DispositionFlags(dwCreationDisposition);
  // An unknown disposition arrives as -1 and is refused before the path is touched. Template files
  // are refused too.
  if (lpFileName == nullptr || disposition < 0 || hTemplateFile != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string hostPath = HostPathOrError(lpFileName);
  if (hostPath.empty()) return INVALID_HANDLE_VALUE;
  const bool followLink = (dwFlagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT) == 0;
  // CREATE_NEW needs no look: the open itself fails on anything already there, links included.
  const Existing existing = dwCreationDisposition == CREATE_NEW ? Existing{} : Inspect(hostPath, followLink);
  // Windows opens a folder only when asked for backup semantics, which no caller needs.
  if (existing.directory || (ChangesData(dwDesiredAccess, dwCreationDisposition) && existing.readOnly)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // Truncation waits until the sharing check has passed.
  const int flags = (disposition & ~O_TRUNC) | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
  // OPEN_ALWAYS on an existing file is no replacement, so that file keeps its attributes.
  const bool replaces = dwCreationDisposition == CREATE_ALWAYS || !existing.exists;
  // This is the access needed for the open and the sharing check. TRUNCATE_EXISTING with
  // GENERIC_READ alone still needs a writable descriptor.
  const DataAccess access{(dwDesiredAccess & GENERIC_READ) != 0, ChangesData(dwDesiredAccess, dwCreationDisposition)};
  // The flag goes to OpenForAccess first and to ClaimShareMode afterwards, so the two calls must
  // keep this order.
  bool canMark = true;
  const int fd = OpenForAccess(hostPath, flags, ModeInFolder(hostPath, CreationMode(hostPath)), access, canMark);
  // With CREATE_NEW the open carries O_EXCL, which makes an existing entry fail with EEXIST.
  if (fd < 0 && errno == EEXIST) {
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  if (fd < 0) {
    SetLastErrorForPath(hostPath, errno);
    return INVALID_HANDLE_VALUE;
  }
  // From here the object owns the descriptor, and the early returns below close it. It records
  // only the requested rights, so a handle opened with GENERIC_READ to truncate still cannot be
  // used with WriteFile.
  auto file = std::make_unique<OpenFile>(
      fd, DataAccess{(dwDesiredAccess & GENERIC_READ) != 0, (dwDesiredAccess & GENERIC_WRITE) != 0});
  if (!ClaimShareMode(fd, access, dwShareMode, canMark)) return INVALID_HANDLE_VALUE;
  // A file that was not there before is already empty, so only an existing one is truncated.
  if ((disposition & O_TRUNC) != 0 && existing.exists && !EmptyFile(fd)) {
    SetLastErrorFromErrno();
    return INVALID_HANDLE_VALUE;
  }
  // Changing permission bits does not affect a descriptor that is already open, so a file made
  // read-only here can still be written through this handle.
  if ((disposition & O_CREAT) != 0 && replaces &&
      !ApplyAttributes(fd, hostPath, dwFlagsAndAttributes, existing.exists)) {
    return INVALID_HANDLE_VALUE;
  }
  // As on Windows, a success tells whether an "always" disposition found the file there.
  const bool alwaysDisposition = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
  SetLastError(alwaysDisposition && existing.exists ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return RegisterHandle(std::move(file));
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED lpOverlapped) {
  // Cleared before any check, so a refused or failed call reports zero bytes.
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  win32::OpenFile* file = win32::SynchronousFileOf(hFile, lpOverlapped, &win32::DataAccess::reads);
  if (file == nullptr) return FALSE;
  ssize_t read;
  // A read interrupted by a signal before any data arrived is simply repeated.
  do {
    read = ::read(file->fd, lpBuffer, nNumberOfBytesToRead);
  } while (read < 0 && errno == EINTR);
  if (read < 0) {
    win32::SetLastErrorFromErrno();
    return FALSE;
  }
  // At the end of the file the host returns 0, which is a success with a count of zero.
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = static_cast<DWORD>(read);
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                      LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  win32::OpenFile* file = win32::SynchronousFileOf(hFile, lpOverlapped, &win32::DataAccess::writes);
  if (file == nullptr) return FALSE;
  const auto* bytes = static_cast<const char*>(lpBuffer);
  DWORD written = 0;
  // The host may accept only part of the data: if 4 of 10 bytes go out, the next round starts at
  // offset 4 and asks for 6. A zero-length request succeeds without a host call.
  while (written < nNumberOfBytesToWrite) {
    const ssize_t result = ::write(file->fd, bytes + written, nNumberOfBytesToWrite - written);
    if (result < 0 && errno == EINTR) continue;
    if (result < 0) {
      win32::SetLastErrorFromErrno();
      // Bytes written before the error are in the file, so their count is reported along with the
      // failure.
      if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = written;
      return FALSE;
    }
    written += static_cast<DWORD>(result);
  }
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = written;
  return TRUE;
}

BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                             DWORD dwMoveMethod) {
  win32::OpenFile* file = win32::FileOf(hFile);
  if (file == nullptr) return FALSE;
  int whence;
  switch (dwMoveMethod) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
  // A target before the start of the file fails; one past the end is allowed and does not change
  // the size by itself.
  const off_t position = ::lseek(file->fd, static_cast<off_t>(liDistanceToMove.QuadPart), whence);
  if (position < 0) {
    win32::SetLastErrorFromErrno();
    return FALSE;
  }
  if (lpNewFilePointer) lpNewFilePointer->QuadPart = position;
  return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  LARGE_INTEGER distance;
  // With a high part, the low part is taken as unsigned so that its sign cannot overwrite the
  // upper half: high 1 and low 0 give 0x100000000. Without one, the low part is sign-extended, so
  // -16 moves back 16 bytes.
  distance.QuadPart =
      lpDistanceToMoveHigh
          ? static_cast<LONGLONG>((static_cast<std::uint64_t>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
                                  static_cast<DWORD>(lDistanceToMove))
          : static_cast<LONGLONG>(lDistanceToMove);
  LARGE_INTEGER position;
  if (!SetFilePointerEx(hFile, distance, &position, dwMoveMethod)) return INVALID_SET_FILE_POINTER;
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = position.u.HighPart;
  // A valid low half can equal INVALID_SET_FILE_POINTER. The cleared last error lets the caller
  // tell that position from a failure.
  SetLastError(ERROR_SUCCESS);
  return position.u.LowPart;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
  // Windows flushes only through a handle that may write.
  win32::OpenFile* file = win32::SynchronousFileOf(hFile, nullptr, &win32::DataAccess::writes);
  if (file == nullptr) return FALSE;
  if (::fsync(file->fd) != 0) {
    win32::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  win32::OpenFile* file = win32::FileOf(hFile);
  if (file == nullptr) return FALSE;
  struct stat status {};
  if (::fstat(file->fd, &status) != 0) {
    win32::SetLastErrorFromErrno();
    return FALSE;
  }
  lpFileSize->QuadPart = status.st_size;
  return TRUE;
}

BOOL WINAPI SetFileTime(HANDLE hFile, const FILETIME*, const FILETIME* lpLastAccessTime,
                        const FILETIME* lpLastWriteTime) {
  win32::OpenFile* file = win32::FileOf(hFile);
  if (file == nullptr) return FALSE;
  // futimens expects the access time first and the modification time second. The creation time
  // parameter is ignored.
  const timespec times[2] = {win32::TimespecOf(lpLastAccessTime), win32::TimespecOf(lpLastWriteTime)};
  if (::futimens(file->fd, times) != 0) {
    win32::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}
