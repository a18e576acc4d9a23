// UTF-8 and UTF-16 text, converted the way the stand-in's wide calls need it.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// UTF-16 code units for UTF-8 text; malformed sequences become U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);

// UTF-8 for UTF-16 code units; unpaired surrogates become U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace win32
