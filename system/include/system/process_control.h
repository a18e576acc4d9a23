// Stopping running copies of the product and starting the installed one.
#pragma once

namespace system_integration {

// Terminates every other process whose executable name is executableName (both taken
// after their last "\"), compared whole in ASCII lower case, so a look-alike such as
// "NotOvelstra.exe" or "ovelstra.exe.bak" runs on; tries once more with the debug privilege
// where a process does not open. Does not wait for them to end. Always true.
bool StopRunningProduct(const char* executableName);

// Starts the executable (named as the program, and quoted as the first argument of its
// command line) in workingDirectory; true when created. A path holding a quote starts
// nothing (ERROR_INVALID_NAME).
bool LaunchProduct(const char* executablePath, const char* workingDirectory);

}  // namespace system_integration
