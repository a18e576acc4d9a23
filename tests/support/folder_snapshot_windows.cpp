/*
 * Walks a folder tree depth first with the ANSI find functions and fills one map from relative
 * path to a line of description. SnapshotOf starts the walk with an empty relative path; Add lists
 * one folder, has Describe put an entry into words and calls itself for real subfolders. The map
 * sorts by path, so the order in which the file system lists entries does not affect a comparison.
 */
#include "support/folder_snapshot.h"

#include "winapi.h"

#include <sstream>

#include "support/snapshot_contents.h"

namespace testing_support {
namespace {

// The cast comes before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and
// low 5 give 4294967301.
unsigned long long Ticks(const FILETIME& time) {
  return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// A reparse point (symbolic link, junction) is told by its tag and never followed: what it
// points at is not part of the folder.
std::string Describe(const std::string& path, const WIN32_FIND_DATAA& found) {
  std::ostringstream description;
  description << "dos " << std::hex << found.dwFileAttributes << std::dec;
  // Tested before the directory attribute because a junction carries both. dwReserved0 holds the
  // tag only when this attribute is set.
  if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    description << " reparse point tag " << std::hex << found.dwReserved0 << std::dec << " written "
                << Ticks(found.ftLastWriteTime);
  } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    description << " folder";
  } else {
    description << " file written " << Ticks(found.ftLastWriteTime) << " bytes " << SnapshotContents(path);
  }
  return description.str();
}

void Add(const std::string& folder, const std::string& relativeFolder, FolderSnapshot& snapshot) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    // Following "." or ".." would make the recursion endless.
    if (name == "." || name == "..") continue;
    const std::string path = folder + "\\" + name;
    const std::string relative = relativeFolder.empty() ? name : relativeFolder + "/" + name;
    snapshot[relative] = Describe(path, found);
    const DWORD attributes = found.dwFileAttributes;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      Add(path, relative, snapshot);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

}  // namespace

FolderSnapshot SnapshotOf(const std::string& hostFolder) {
  FolderSnapshot snapshot;
  Add(hostFolder, "", snapshot);
  return snapshot;
}

}  // namespace testing_support
