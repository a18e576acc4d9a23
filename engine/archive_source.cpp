/*
 * Gives the archive reader positioned access to a file through a Win32 handle, and opens and
 * closes such handles.
 */
#include "engine/archive_source.h"

#include <algorithm>

namespace engine {

HANDLE OpenArchiveFile(const char* archivePath) {
  return CreateFileA(archivePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                     nullptr);
}

// A failed query gives 0, the same as an empty file.
std::uint64_t ArchiveSource::Size() {
  LARGE_INTEGER size;
  return GetFileSizeEx(file_, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

// Moves the handle's own file position, so reads sharing a handle must not overlap. Returns fewer
// bytes than asked at the end of the file, -1 on failure.
std::int64_t ArchiveSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) {
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(file_, position, nullptr, FILE_BEGIN)) return -1;
  auto* bytes = static_cast<char*>(buffer);
  std::size_t total = 0;
  while (total < size) {
    // ReadFile counts in 32 bits, so 3 GiB takes at least three rounds.
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size - total, 1u << 30));
    DWORD read = 0;
    if (!ReadFile(file_, bytes + total, wanted, &read, nullptr)) return -1;
    if (read == 0) break;
    total += read;
  }
  return static_cast<std::int64_t>(total);
}

void HeldArchiveFile::Release() {
  if (file_ == INVALID_HANDLE_VALUE) return;
  CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

}  // namespace engine
