// What a folder holds, read straight from the file system: for each path below it ('/'
// between names), its kind, bytes, DOS attributes, write time and, for a link, its target or
// kind. On Linux also the permissions and the stand-in's DOS attributes (its extended
// attribute); on Windows the attributes GetFileAttributesA gives, and a reparse point is told
// by its tag. Links are never followed. Two snapshots are equal when the folder is exactly as
// it was. Folders' own write times are left out: adding and removing an entry changes them.
#pragma once

#include <map>
#include <string>

namespace testing_support {

using FolderSnapshot = std::map<std::string, std::string>;

// hostFolder: the folder as the test reads it (a host path on Linux, a Windows path on Windows).
FolderSnapshot SnapshotOf(const std::string& hostFolder);

}  // namespace testing_support
