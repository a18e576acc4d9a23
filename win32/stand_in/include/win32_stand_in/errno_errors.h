// Last-error codes for the host's failures: the Win32 code each POSIX errno value stands for.
#pragma once

#include "win32/errors.h"

namespace win32 {

// The Win32 error code that stands for a POSIX errno value.
DWORD ErrorFromErrno(int errnoValue);

// Sets the thread's last error from errno and returns it.
DWORD SetLastErrorFromErrno();

}  // namespace win32
