/*
 * Makes a uniquely named directory and removes its whole tree when the object goes. Failing to
 * create it throws; errors during removal are ignored, since that runs in a destructor.
 */
#include "support/temp_directory.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testing_support {
namespace {

std::string MakeTempDirectory(const char* stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / stem).string() + ".XXXXXX";
  // mkdtemp writes the final name over the X's, so pattern holds the real path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// Tests make files read-only on purpose; give write access back so that removal works.
void RemoveTree(const std::string& path) {
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(path, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // chmod follows links, so a link is skipped lest something outside the tree change. A folder
    // gets its access back before the iterator steps into it.
    if (!it->is_symlink(ignored)) ::chmod(it->path().c_str(), 0700);
  }
  std::filesystem::remove_all(path, ignored);
}

}  // namespace

TempDirectory::TempDirectory(const char* stem) : path_(MakeTempDirectory(stem)) {}

TempDirectory::~TempDirectory() { RemoveTree(path_); }

}  // namespace testing_support
