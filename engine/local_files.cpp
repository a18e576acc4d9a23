// The run's questions to the file system, asked through the Win32 calls.
#include "engine/install.h"
#include "winapi.h"

namespace engine {

std::string Install::GetTempDirectory() {
  char buffer[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, buffer);
  // A path that did not fit counts as no temporary directory.
  if (length < 1 || length >= MAX_PATH) return "";
  return std::string(buffer, length);
}

bool Install::FileExists(const std::string& path) { return _access(path.c_str(), 0) == 0; }

std::uint32_t Install::FileSizeOf(const std::string& path) {
  struct _stat status;
  if (_stat(path.c_str(), &status) != 0) return 0;
  return static_cast<std::uint32_t>(status.st_size);
}

}  // namespace engine
