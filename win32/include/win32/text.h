// kernel32: code page conversion. The ANSI code page of the stand-in is UTF-8;
// wide strings hold UTF-16 code units.
#pragma once

#include <string>
#include <string_view>

#include "win32/types.h"

#define CP_ACP 0u
#define CP_UTF8 65001u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define ERROR_NO_UNICODE_TRANSLATION 1113L

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar);

namespace win32 {

// UTF-16 code units for UTF-8 text; malformed sequences become U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

// UTF-8 for UTF-16 code units; unpaired surrogates become U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace win32
