// Reading back what an install left: the prefix's registry files, a shortcut
// through lnkinfo, and the lines a recorder program wrote.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The string values of one key of a REGEDIT4 hive file, by name ("@" for the
// default value); nullopt when the file or the key is not there.
std::optional<std::map<std::string, std::string>> ReadRegistryKey(const std::string& hiveFile,
                                                                   const std::string& keyName);

// lnkinfo's fields of a shell link ("Local path", "Working directory",
// "Description", "Icon location", ...); nullopt when lnkinfo cannot read it.
std::optional<std::map<std::string, std::string>> ReadShortcut(const std::string& linkFile);

// The lines of a text file; empty when it does not exist.
std::vector<std::string> ReadLines(const std::string& path);

}  // namespace e2e
