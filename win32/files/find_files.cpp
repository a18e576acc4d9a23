/*
 * Lists the entries of a host folder that match a Windows file pattern, behind a search handle.
 * FindFirstFileA splits the path into folder and pattern, and registers a handle only once a first
 * match has filled the caller's data. FindNextFileA carries on from the position held in the open
 * directory stream, and FindClose releases the handle. Both find calls share NextMatch, so they
 * filter and describe entries alike.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "dos_attributes.h"
#include "host_path.h"
#include "wildcard.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32_stand_in/errno_errors.h"
#include "win32_stand_in/handle_table.h"

namespace {

// One enumeration: the open host directory and the pattern its names must match.
struct FindSearch : win32::KernelObject {
  FindSearch(DIR* directory, std::string directoryPath, std::string pattern)
      : directory(directory), directoryPath(std::move(directoryPath)), pattern(std::move(pattern)) {}
  // The search owns the stream; copying is deleted so that closedir runs once.
  ~FindSearch() override { closedir(directory); }
  FindSearch(const FindSearch&) = delete;
  FindSearch& operator=(const FindSearch&) = delete;

  DIR* directory;
  std::string directoryPath;
  std::string pattern;
};

constexpr long long kSecondsFrom1601To1970 = 11644473600LL;

FILETIME FileTimeOf(const timespec& time) {
  const auto ticks = static_cast<unsigned long long>((time.tv_sec + kSecondsFrom1601To1970) * 10000000LL + time.tv_nsec / 100);
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

void Describe(const std::string& hostPath, const char* name, const struct stat& status, WIN32_FIND_DATAA& data) {
  std::memset(&data, 0, sizeof data);
  data.dwFileAttributes = win32::AttributesOf(hostPath, status);
  data.ftCreationTime = FileTimeOf(status.st_ctim);
  data.ftLastAccessTime = FileTimeOf(status.st_atim);
  data.ftLastWriteTime = FileTimeOf(status.st_mtim);
  // Other kinds of entry keep the zero size from the memset. A 5 GiB file gives high 1 and low
  // 0x40000000.
  if (S_ISREG(status.st_mode)) {
    const auto size = static_cast<unsigned long long>(status.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  }
  // strncpy adds no NUL when the name fills the limit; the zeroed structure supplies it.
  std::strncpy(data.cFileName, name, MAX_PATH - 1);
}

// Moves to the next entry that matches and still exists; false at the end of the directory.
bool NextMatch(FindSearch& search, WIN32_FIND_DATAA& data) {
  while (const dirent* entry = readdir(search.directory)) {
    if (!win32::MatchesFilePattern(search.pattern, entry->d_name)) continue;
    const std::string entryPath = search.directoryPath + "/" + entry->d_name;
    struct stat status;
    // lstat describes a link itself, so a dangling link is still listed, while an entry deleted
    // since readdir is skipped.
    if (::lstat(entryPath.c_str(), &status) != 0) continue;
    Describe(entryPath, entry->d_name, status, data);
    return true;
  }
  return false;
}

}  // namespace

HANDLE WINAPI FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
  const std::string host = win32::HostPathOrError(lpFileName, win32::PathUse::Pattern);
  if (host.empty()) return INVALID_HANDLE_VALUE;
  const std::size_t slash = host.rfind('/');
  std::string directoryPath = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
  std::string pattern = slash == std::string::npos ? host : host.substr(slash + 1);
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  DIR* directory = opendir(directoryPath.c_str());
  if (!directory) {
    // A missing folder is a path error; ERROR_FILE_NOT_FOUND is kept for a folder that opens but
    // holds no match.
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : win32::ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // From here the stream belongs to the search, so the early return below closes it.
  auto search = std::make_unique<FindSearch>(directory, std::move(directoryPath), std::move(pattern));
  if (!NextMatch(*search, *lpFindFileData)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return win32::RegisterHandle(std::move(search));
}

BOOL WINAPI FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
  FindSearch* search = win32::HandleAs<FindSearch>(hFindFile);
  if (!search) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (NextMatch(*search, *lpFindFileData)) return TRUE;
  // Tells the normal end of the listing from a bad handle; the handle stays open until FindClose.
  SetLastError(ERROR_NO_MORE_FILES);
  return FALSE;
}

BOOL WINAPI FindClose(HANDLE hFindFile) {
  if (!win32::HandleAs<FindSearch>(hFindFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return win32::ReleaseHandle(hFindFile) ? TRUE : FALSE;
}
