// Opening a web address with the browser command that the registry names.
#pragma once

#include <string>
#include <vector>

#include "winapi.h"

namespace system_integration {

// Finds the default browser's command (user choice, ".html", "htmlfile", then
// "http\shell\open\command"), puts the address in and runs it. Reports nothing.
void OpenInDefaultBrowser(const char* address);

// Appends the data of every value of the key, in enumeration order, up to its first NUL;
// leaves out a value whose data cannot be read whole into 16383 bytes.
void CollectValueData(HKEY key, std::vector<std::string>& texts);

// Replaces every occurrence of pattern, left to right, without searching replaced text.
void ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement);

}  // namespace system_integration
