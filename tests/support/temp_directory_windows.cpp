#include "support/temp_directory.h"

#include "winapi.h"

#include <filesystem>
#include <stdexcept>

namespace testing_support {
namespace {

// GetTempFileNameA makes a unique empty file; a directory beside it under the same name
// plus ".d" is unique as well, and the file keeps the name taken until the directory goes.
std::string MakeTempDirectory(const char* stem) {
  char folder[MAX_PATH + 1] = "";
  char reserved[MAX_PATH + 1] = "";
  if (GetTempPathA(sizeof folder, folder) == 0 || GetTempFileNameA(folder, stem, 0, reserved) == 0) {
    throw std::runtime_error("GetTempFileNameA failed");
  }
  const std::string directory = std::string(reserved) + ".d";
  if (!CreateDirectoryA(directory.c_str(), nullptr)) throw std::runtime_error("CreateDirectoryA failed");
  return directory;
}

// Tests make files read-only on purpose; clear that so that removal works.
void RemoveTree(const std::string& path) {
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    SetFileAttributesA(it->path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  std::filesystem::remove_all(path, ignored);
  DeleteFileA(path.substr(0, path.size() - 2).c_str());
}

}  // namespace

TempDirectory::TempDirectory(const char* stem) : path_(MakeTempDirectory(stem)) {}

TempDirectory::~TempDirectory() { RemoveTree(path_); }

}  // namespace testing_support
