// The one header program code includes for the Windows API: the real headers on
// Windows, the project's own stand-in everywhere else.
#pragma once

#ifdef _WIN32
#if defined(_WINDOWS_) && !(defined(WIN32_LEAN_AND_MEAN) && defined(NOMINMAX))
#error "<windows.h> came in before winapi.h (through <curl/curl.h>?): include winapi.h first"
#endif
// Lean: <windows.h> leaves out the old <winsock.h>, so libcurl's <winsock2.h> may come
// before or after it. No min/max macros: they would break std::min and std::max.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <windowsx.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <io.h>
#include <sys/stat.h>
#else
#include "win32/stand_in.h"
#endif
