// A file's bytes as a folder snapshot tells them, the same on both platforms.
#pragma once

#include <string>

namespace testing_support {

// Short contents as they are, longer ones by size and hash, so that a difference stays readable.
std::string SnapshotContents(const std::string& path);

}  // namespace testing_support
