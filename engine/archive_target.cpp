#include "archive_target.h"

#include "entry_removal.h"

namespace engine {

namespace {

// The attributes of what is at `path` after removing a link there; INVALID_FILE_ATTRIBUTES when nothing is.
DWORD AttributesWithoutLink(const std::string& path, bool& removalFailed) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  removalFailed = false;
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return attributes;
  removalFailed = !RemoveFileOrLink(path, attributes);
  return INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool EnsureDirectory(const std::string& path) {
  bool removalFailed;
  const DWORD attributes = AttributesWithoutLink(path, removalFailed);
  if (removalFailed) return false;
  if (attributes == INVALID_FILE_ATTRIBUTES) return CreateDirectoryA(path.c_str(), nullptr) != FALSE;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    SetLastError(ERROR_DIRECTORY);
    return false;
  }
  return true;
}

HANDLE CreateTargetFile(const std::string& path, DWORD attributes) {
  // The flag keeps a link that appears meanwhile from being followed.
  const DWORD flags = (attributes & ~FILE_ATTRIBUTE_DIRECTORY) | FILE_FLAG_OPEN_REPARSE_POINT;
  const HANDLE created = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, flags, nullptr);
  if (created != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return created;

  bool removalFailed;
  const DWORD existing = AttributesWithoutLink(path, removalFailed);
  if (removalFailed) return INVALID_HANDLE_VALUE;
  // A new file rather than the old one rewritten: the old one may share its data with a
  // file elsewhere (a hard link). A read-only file is not deleted and refuses the open below.
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) == 0) DeleteFileA(path.c_str());
  return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, flags, nullptr);
}

}  // namespace engine
