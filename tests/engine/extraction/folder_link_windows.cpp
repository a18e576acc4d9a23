#include "folder_link.h"

#include "winapi.h"

#include <algorithm>

bool MakeFolderLink(const std::string& hostLink, const std::string& hostTarget) {
  // A link's target is kept as written, and only "\" separates in it.
  std::string target = hostTarget;
  std::replace(target.begin(), target.end(), '/', '\\');
  CreateSymbolicLinkA(hostLink.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY);
  const DWORD attributes = GetFileAttributesA(hostLink.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
