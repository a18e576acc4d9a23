/*
 * Reads a file as raw bytes and returns them unchanged up to 64 bytes, otherwise their count and
 * std::hash value, which is comparable only within one run of the program.
 */
#include "support/snapshot_contents.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace testing_support {

std::string SnapshotContents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  const std::string contents = bytes.str();
  if (contents.size() <= 64) return contents;
  return std::to_string(contents.size()) + " bytes hashing to " + std::to_string(std::hash<std::string>{}(contents));
}

}  // namespace testing_support
