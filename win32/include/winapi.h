// The one header program code includes for the Windows API: the real headers on
// Windows, the project's own stand-in everywhere else.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include "win32/stand_in.h"
#endif
