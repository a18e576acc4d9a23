// Conversions between Windows file times (100 ns ticks since 1601, UTC) and the host's.
#pragma once

#include <sys/stat.h>

#include "win32/types.h"

namespace win32 {

// The host time for futimens: UTIME_OMIT for no time.
timespec TimespecOf(const FILETIME* time);

}  // namespace win32
