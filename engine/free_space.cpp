#include "engine/free_space.h"

#include "winapi.h"

namespace engine {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The folder above `path`; empty when there is none.
std::string ParentOf(std::string path) {
  while (!path.empty() && IsSeparator(path.back())) path.pop_back();
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

}  // namespace

std::optional<std::uint64_t> FreeBytesOnVolumeOf(const std::string& path) {
  for (std::string folder = path; !folder.empty(); folder = ParentOf(folder)) {
    ULARGE_INTEGER available;
    if (GetDiskFreeSpaceExA(folder.c_str(), &available, nullptr, nullptr)) return available.QuadPart;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_DIRECTORY) break;
  }
  return std::nullopt;
}

}  // namespace engine
