// The prefix: a directory that plays the Windows machine, and the mapping of
// Windows paths onto the host's file system.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// Host path of the prefix ($OVELSTRA_PREFIX, else ${XDG_DATA_HOME:-$HOME/.local/share}/ovelstra-prefix),
// created with its usual folders on first use. No trailing slash. Read anew on
// every call, so a test may point each case at a fresh prefix.
std::string PrefixDirectory();

// The Windows user whose profile the prefix holds (folder under C:\users).
std::string PrefixUserName();

// Host path of the prefix user's temporary folder (C:\users\<user>\AppData\Local\Temp),
// made when missing and kept private to its user: a folder the caller owns is set
// to 0700 (a link there is left as it is, and so is a folder of another owner).
std::string PrefixTempFolder();

// What a Windows path is for: a name, or a search pattern whose last component may
// hold the wildcards "*" and "?".
enum class PathUse { Name, Pattern };

// True when a component holds a character Windows forbids in names: a control
// character or one of "<>| and, except in a pattern's last component, * and ?.
bool HoldsForbiddenName(std::string_view windowsPath, PathUse use = PathUse::Name);

// Host path for a Windows path: "C:\a\b" -> <prefix>/drive_c/a/b, "Z:\a" -> /a,
// other drive letters -> <prefix>/drive_<letter>; "\" and "/" both separate;
// a relative path stays relative to the working directory. Empty for paths
// that name no place on this machine (UNC, device names) and for paths that
// hold a name Windows forbids (HoldsForbiddenName).
std::string HostPath(std::string_view windowsPath, PathUse use = PathUse::Name);

// Windows path for a host path: inside drive_c -> "C:\...", anything else "Z:\...".
std::string WindowsPath(std::string_view hostPath);

}  // namespace win32
