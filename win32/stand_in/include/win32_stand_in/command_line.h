// Command lines split as on Windows, for the programs CreateProcessA and WinExec start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win32 {

// The arguments of a command line, split as the Windows C runtime splits it.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

}  // namespace win32
