/*
 * Makes the link through std::filesystem; a failure, such as hostLink already existing, returns
 * false instead of throwing.
 */
#include "folder_link.h"

#include <filesystem>

bool MakeFolderLink(const std::string& hostLink, const std::string& hostTarget) {
  std::error_code failure;
  std::filesystem::create_directory_symlink(hostTarget, hostLink, failure);
  return !failure;
}
