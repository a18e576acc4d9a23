// Win32 tells a missing file (ERROR_FILE_NOT_FOUND) from a missing folder on the way (ERROR_PATH_NOT_FOUND).
#pragma once

#include <string>

#include "win32/types.h"

namespace win32 {

// Sets the last error for a failed call on a host path, telling the two kinds of missing apart.
void SetLastErrorForPath(const std::string& hostPath, int errnoValue);

}  // namespace win32
