// The one header program code includes for the Windows API: the real headers on
// Windows, the project's own stand-in everywhere else.
#pragma once

#ifdef _WIN32
// The Windows headers must see these settings, so a header that brings them in on its
// own (libcurl's <curl/curl.h>) comes after this one. Lean: no old <winsock.h>, which
// clashes with libcurl's <winsock2.h>. No min/max macros, which Microsoft's compiler
// would otherwise define over std::min and std::max.
#if defined(_WINDOWS_) && !(defined(WIN32_LEAN_AND_MEAN) && defined(NOMINMAX))
#error "<windows.h> came in before winapi.h (through <curl/curl.h>?): include winapi.h first"
#endif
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
#include <oleacc.h>
#else
#include "win32/stand_in.h"
#endif
