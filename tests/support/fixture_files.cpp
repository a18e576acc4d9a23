/*
 * Reads and writes whole files as raw bytes and lists folder trees in a stable order for
 * comparison. Failures raise no error here: an unreadable file reads as empty.
 */
#include "support/fixture_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fixtures {

std::string ReadHostFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteHostFile(const std::string& hostPath, const std::string& bytes) {
  std::ofstream(hostPath, std::ios::binary) << bytes;
}

std::vector<std::string> TreeOf(const std::string& hostDirectory) {
  namespace fs = std::filesystem;
  std::vector<std::string> tree;
  std::error_code error;
  // A directory that cannot be opened gives the end iterator at once and so an empty list.
  for (auto it = fs::recursive_directory_iterator(hostDirectory, error); it != fs::recursive_directory_iterator();
       it.increment(error)) {
    std::string relative = fs::relative(it->path(), hostDirectory).generic_string();
    // A link to a directory gets no slash, as the walk does not enter it.
    if (it->is_directory() && !it->is_symlink()) relative += '/';
    tree.push_back(relative);
  }
  std::sort(tree.begin(), tree.end());
  return tree;
}

}  // namespace fixtures
