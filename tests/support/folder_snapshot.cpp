/*
 * Turns a folder tree into a map from relative path to a one-line description, so that two
 * snapshots can be compared for changes. Links are described themselves and not followed.
 */
#include "support/folder_snapshot.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "support/snapshot_contents.h"

namespace testing_support {
namespace {

std::string DosAttributes(const std::string& path) {
  char value[64] = {};
  // Reads the attribute of a link itself, not its target. A missing, empty or oversized value
  // gives "-".
  const ssize_t size = ::lgetxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
  return size > 0 ? std::string(value, static_cast<std::size_t>(size)) : "-";
}

std::string Describe(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return "unreadable";
  std::ostringstream description;
  // Permission bits are written in octal, then the stream returns to decimal for the times that
  // follow.
  description << "mode " << std::oct << (status.st_mode & 07777) << std::dec << " dos " << DosAttributes(path);
  if (S_ISLNK(status.st_mode)) {
    description << " link -> " << std::filesystem::read_symlink(path).string() << " written "
                << status.st_mtim.tv_sec << "." << status.st_mtim.tv_nsec;
  } else if (S_ISDIR(status.st_mode)) {
    // A folder's write time is left out, so a change of that alone does not alter the snapshot.
    description << " folder";
  } else {
    description << " file written " << status.st_mtim.tv_sec << "." << status.st_mtim.tv_nsec << " bytes "
                << SnapshotContents(path);
  }
  return description.str();
}

}  // namespace

FolderSnapshot SnapshotOf(const std::string& hostFolder) {
  FolderSnapshot snapshot;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(hostFolder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::string path = it->path().string();
    snapshot[it->path().lexically_relative(hostFolder).string()] = Describe(path);
  }
  return snapshot;
}

}  // namespace testing_support
