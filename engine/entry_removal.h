// Removing one entry of a product tree: a file or a link, never what a link points to.
#pragma once

#include <string>

#include "winapi.h"

namespace engine {

// A link goes as itself (a folder link with RemoveDirectoryA). A read-only file loses
// that attribute first, since it would otherwise stay and stop whatever meets it next;
// a file that still cannot be deleted gets its attributes back. True when it is gone.
bool RemoveFileOrLink(const std::string& path, DWORD attributes);

}  // namespace engine
