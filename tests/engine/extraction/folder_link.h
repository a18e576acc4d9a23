// A symbolic link to a folder, made as the platform makes one.
#pragma once

#include <string>

// Links `hostLink` to the folder `hostTarget`; true when the link is there afterwards. Wine's
// CreateSymbolicLinkA says it succeeded and makes nothing, and Windows lets only some users
// make links, so a Windows test may have none.
bool MakeFolderLink(const std::string& hostLink, const std::string& hostTarget);
