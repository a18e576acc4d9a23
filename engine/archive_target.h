// Creating extraction targets without ever writing through a symbolic link:
// a link found where a directory or file is to be is removed, not followed.
#pragma once

#include <string>

#include "winapi.h"

namespace engine {

// Makes `path` a real directory: keeps an existing one, replaces a link, creates a missing one.
bool EnsureDirectory(const std::string& path);

// Creates the file at `path` for writing, with the given attributes, in place of
// whatever file or link was there.
// INVALID_HANDLE_VALUE on failure (a read-only file in the way, a directory, ...).
HANDLE CreateTargetFile(const std::string& path, DWORD attributes);

}  // namespace engine
