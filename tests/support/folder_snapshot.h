// What a folder holds, read straight from the host's file system: for each path below it,
// its kind, bytes, permissions, DOS attributes (the stand-in's extended attribute), write
// time and, for a link, its target. Two snapshots are equal when the folder is exactly as
// it was. Folders' own write times are left out: adding and removing an entry changes them.
#pragma once

#include <map>
#include <string>

namespace testing_support {

using FolderSnapshot = std::map<std::string, std::string>;

FolderSnapshot SnapshotOf(const std::string& hostFolder);

}  // namespace testing_support
