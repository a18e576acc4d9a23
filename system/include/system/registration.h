// The installation's record in the registry of the local machine: the product key
// (where the product went, which version) and the uninstall entry.
#pragma once

#include <string>

#include "winapi.h"

namespace system_integration {

inline constexpr char kProductKeyPath[] = "Software\\Ovelstra";
inline constexpr char kUninstallKeyPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ovelstra";

// Opens a key under HKEY_LOCAL_MACHINE with KEY_WRITE, creating it first when it does
// not open. Null on failure.
HKEY OpenKeyForWriting(const char* subKeyPath);

// Writes the product key and the uninstall entry for the chosen directory and the
// version installed ("Version", "DisplayVersion"); true when every value was written.
// Values written before a failure stay. A success ends with a 500 ms wait through
// fixed_wait.h.
bool RegisterInstallation(const std::string& installedVersion);

// Reads "InstallDir" and "Version" of the product key: 0 when both were read, -1 otherwise
// (the outputs may then hold anything).
int ReadPreviousInstallation(std::string& directory, std::string& version);

}  // namespace system_integration
