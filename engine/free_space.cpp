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

// The first answer of `ask` for `path` or a folder above it; a folder that does not exist
// (yet) passes the question up, any other failure ends it.
template <typename Question>
std::optional<std::uint64_t> AskNearestFolder(const std::string& path, const Question& ask) {
  for (std::string folder = path; !folder.empty(); folder = ParentOf(folder)) {
    if (const std::optional<std::uint64_t> answer = ask(folder)) return answer;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_DIRECTORY) break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> FreeBytesOnVolumeOf(const std::string& path) {
  return AskNearestFolder(path, [](const std::string& folder) -> std::optional<std::uint64_t> {
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExA(folder.c_str(), &available, nullptr, nullptr)) return std::nullopt;
    return available.QuadPart;
  });
}

std::optional<std::uint64_t> AllocationUnitOf(const std::string& path) {
  return AskNearestFolder(path, [](const std::string& folder) -> std::optional<std::uint64_t> {
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    // Unlike the Ex form, this one wants a folder named with its trailing separator.
    const std::string root = IsSeparator(folder.back()) ? folder : folder + '\\';
    if (!GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters)) {
      return std::nullopt;
    }
    return static_cast<std::uint64_t>(sectorsPerCluster) * bytesPerSector;
  });
}

}  // namespace engine
