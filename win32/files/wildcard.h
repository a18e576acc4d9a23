// Win32 file-name patterns: "*" any run of characters, "?" one character, case ignored; "*.*" matches every name.
#pragma once

#include <string_view>

namespace win32 {

bool MatchesFilePattern(std::string_view pattern, std::string_view name);

}  // namespace win32
