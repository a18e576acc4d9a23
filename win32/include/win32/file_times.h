// Windows file times (100 ns ticks since 1601-01-01) from the DOS date and time that
// ZIP entries carry.
#pragma once

#include "win32/types.h"

// A DOS date and time as a file time in the same (local) zone.
BOOL WINAPI DosDateTimeToFileTime(WORD wFatDate, WORD wFatTime, LPFILETIME lpFileTime);
// Local file time to UTC, by the host's time zone rules for that moment.
BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
