#include "support/temp_prefix.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "win32/prefix.h"

namespace testing_support {
namespace {

std::string MakeTempDirectory(const char* stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / stem).string() + ".XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// Tests make files read-only on purpose; give write access back so that removal works.
void RemoveTree(const std::string& path) {
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    if (!it->is_symlink(ignored)) ::chmod(it->path().c_str(), 0700);
  }
  std::filesystem::remove_all(path, ignored);
}

}  // namespace

TempPrefix::TempPrefix() : directory_(MakeTempDirectory("ovelstra-prefix")) {
  if (const char* previous = std::getenv("OVELSTRA_PREFIX")) {
    previous_ = previous;
    hadPrevious_ = true;
  }
  setenv("OVELSTRA_PREFIX", directory_.c_str(), 1);
  win32::PrefixDirectory();
}

TempPrefix::~TempPrefix() {
  if (hadPrevious_) {
    setenv("OVELSTRA_PREFIX", previous_.c_str(), 1);
  } else {
    unsetenv("OVELSTRA_PREFIX");
  }
  RemoveTree(directory_);
}

std::string TempPrefix::Host(const std::string& windowsPath) const { return win32::HostPath(windowsPath); }

TempDirectory::TempDirectory() : path_(MakeTempDirectory("ovelstra-test")) {}

TempDirectory::~TempDirectory() { RemoveTree(path_); }

}  // namespace testing_support
