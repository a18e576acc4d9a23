// The permission bits of a file or folder that the stand-in creates.
#pragma once

#include <sys/types.h>

#include <string>

namespace win32 {

// A new entry takes its folder's privacy, as a Windows file inherits its folder's
// access list: group bits only where the folder grants its group any access, other
// bits only where it grants others any. The umask applies on top.
mode_t ModeInFolder(const std::string& hostPath, mode_t requested);

}  // namespace win32
