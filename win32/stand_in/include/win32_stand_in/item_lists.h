// The stand-in's shell item lists: one item that holds a folder's Windows path.
#pragma once

#include <string>

#include "win32/shell.h"

namespace win32 {

// A new item list (from CoTaskMemAlloc) for a folder: one item holding its Windows path with
// the NUL, then the terminating zero length. SHGetPathFromIDListA gives the path back.
LPITEMIDLIST ItemListForPath(const std::string& windowsPath);

}  // namespace win32
