/*
 * Deletes by the attributes the caller passes in. Links return before any attribute is changed,
 * and a failed delete puts back the caller's value, so `attributes` must be the entry's current
 * ones.
 */
#include "entry_removal.h"

namespace engine {

bool RemoveFileOrLink(const std::string& path, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryA(path.c_str()) != FALSE
                                                   : DeleteFileA(path.c_str()) != FALSE;
  }
  const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (readOnly) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (DeleteFileA(path.c_str())) return true;
  if (readOnly) SetFileAttributesA(path.c_str(), attributes);
  return false;
}

}  // namespace engine
