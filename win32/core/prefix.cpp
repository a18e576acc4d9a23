/*
 * Maps Windows paths to host paths and back, around a prefix folder that holds the drives.
 * HostPath puts a drive letter's path under drive_<letter> in the prefix, except Z:, which is the
 * host's root; WindowsPath goes the other way. Both rely on PrefixDirectory, which reads the
 * environment on each call and creates the basic folders when they are missing.
 */
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "win32_stand_in/prefix.h"

namespace win32 {
namespace {

namespace fs = std::filesystem;

// An empty variable counts as unset. XDG_DATA_HOME wins over HOME, then comes the password entry,
// and /tmp serves if there is none.
std::string DefaultPrefixDirectory() {
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
    return std::string(dataHome) + "/ovelstra-prefix";
  }
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* entry = getpwuid(getuid());
    home = entry ? entry->pw_dir : "/tmp";
  }
  return std::string(home) + "/.local/share/ovelstra-prefix";
}

fs::path TempFolderOf(const std::string& prefix) {
  return fs::path(prefix) / "drive_c" / "users" / PrefixUserName() / "AppData/Local/Temp";
}

// Only a real folder of ours is tightened: a link is never followed to change its target.
void KeepPrivate(const fs::path& folder) {
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return;
  if (status.st_uid == ::geteuid() && (status.st_mode & 07777) != S_IRWXU) ::chmod(folder.c_str(), S_IRWXU);
}

void CreatePrefixFolders(const std::string& prefix) {
  std::error_code ignored;
  const fs::path driveC = fs::path(prefix) / "drive_c";
  // "users/Public/Desktop" must stay in this list: PrefixDirectory takes its presence as the sign
  // that the prefix is set up.
  for (const char* folder : {"Program Files", "Program Files (x86)", "windows/temp", "users/Public/Desktop"}) {
    fs::create_directories(driveC / folder, ignored);
  }
  fs::create_directories(TempFolderOf(prefix), ignored);
  KeepPrivate(TempFolderOf(prefix));
  fs::create_directories(driveC / "users" / PrefixUserName() / "Desktop", ignored);
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool ForbiddenInNames(char c, bool wildcardAllowed) {
  // The cast lets UTF-8 bytes through, which would be negative where char is signed.
  if (static_cast<unsigned char>(c) < 0x20) return true;
  if (c == '*' || c == '?') return !wildcardAllowed;
  return c == '"' || c == '<' || c == '>' || c == '|';
}

bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// The drive that a rooted path without a letter ("\a\b") refers to: the working directory's.
char CurrentDrive() {
  std::error_code error;
  const std::string cwd = fs::current_path(error).string();
  // An unreadable working directory counts as drive Z. WindowsPath always returns at least a
  // letter, colon and backslash, so index 0 exists.
  const std::string windowsCwd = error ? std::string("Z:\\") : WindowsPath(cwd);
  return static_cast<char>(std::tolower(static_cast<unsigned char>(windowsCwd[0])));
}

std::string DriveRoot(char letter) {
  letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  // Z: stands for the host's root, so its root is empty and "Z:\etc" becomes "/etc".
  if (letter == 'z') return "";
  return PrefixDirectory() + "/drive_" + letter;
}

// Joins a rooted path's components onto a drive's root with "/". As on Windows,
// "." and ".." are resolved by name and never climb above the drive's root.
std::string JoinComponents(const std::string& root, std::string_view rest) {
  // For "\a\..\b" the list gets "a", loses it at ".." and ends as "b". A ".." on an empty list is
  // dropped, which keeps the path inside the drive.
  std::vector<std::string_view> components;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::string_view component = rest.substr(start, end - start);
    if (component == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!component.empty() && component != ".") {
      components.push_back(component);
    }
    start = end + 1;
  }
  std::string joined = root;
  for (std::string_view component : components) {
    joined += '/';
    joined.append(component);
  }
  // Happens only for the bare root of Z:, where both the root and the list are empty.
  if (joined.empty()) return "/";
  // Keeps a trailing separator, so "C:\a\" still ends in "/"; a bare drive root gets none.
  if (!components.empty() && !rest.empty() && IsSeparator(rest.back())) joined += '/';
  return joined;
}

}  // namespace

std::string PrefixUserName() {
  const char* user = std::getenv("USER");
  if (user && *user) return user;
  const passwd* entry = getpwuid(getuid());
  return entry ? entry->pw_name : "user";
}

std::string PrefixDirectory() {
  const char* configured = std::getenv("OVELSTRA_PREFIX");
  // Trailing slashes are cut next because WindowsPath compares this text with the start of a host
  // path, and a doubled slash would not match.
  std::string prefix = (configured && *configured) ? configured : DefaultPrefixDirectory();
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  std::error_code error;
  if (!fs::is_directory(fs::path(prefix) / "drive_c" / "users" / "Public" / "Desktop", error)) {
    CreatePrefixFolders(prefix);
  }
  return prefix;
}

std::string PrefixTempFolder() {
  const std::string prefix = PrefixDirectory();
  const fs::path folder = TempFolderOf(prefix);
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  KeepPrivate(folder);
  return folder.string();
}

bool HoldsForbiddenName(std::string_view windowsPath, PathUse use) {
  // Finds where the last component starts, as a pattern may hold wildcards only there:
  // "C:\a\*.txt" passes, "C:\*\b" does not.
  std::size_t lastComponent = windowsPath.size();
  while (lastComponent > 0 && !IsSeparator(windowsPath[lastComponent - 1])) --lastComponent;
  for (std::size_t i = 0; i < windowsPath.size(); ++i) {
    if (ForbiddenInNames(windowsPath[i], use == PathUse::Pattern && i >= lastComponent)) return true;
  }
  return false;
}

std::string HostPath(std::string_view windowsPath, PathUse use) {
  // The empty string is the failure result, so callers must test for it before using the path.
  if (windowsPath.empty() || HoldsForbiddenName(windowsPath, use)) return "";
  // Paths that start with two separators, such as "\\server\share", have no place under the prefix
  // and are refused.
  if (windowsPath.size() >= 2 && IsSeparator(windowsPath[0]) && IsSeparator(windowsPath[1])) return "";
  if (HasDriveLetter(windowsPath)) {
    std::string_view rest = windowsPath.substr(2);
    // The stand-in keeps no current directory per drive: "C:name" counts from the root.
    return JoinComponents(DriveRoot(windowsPath[0]), rest);
  }
  if (IsSeparator(windowsPath[0])) return JoinComponents(DriveRoot(CurrentDrive()), windowsPath);
  // A relative path only has its separators turned; "." and ".." stay, and the host resolves them
  // from the working directory.
  std::string relative(windowsPath);
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  return relative;
}

std::string WindowsPath(std::string_view hostPath) {
  std::string absolute(hostPath);
  if (absolute.empty() || absolute[0] != '/') {
    std::error_code error;
    absolute = (fs::current_path(error) / absolute).string();
  }
  const std::string driveC = PrefixDirectory() + "/drive_c";
  std::string windows;
  std::string_view rest;
  // The character after the match must end the component; otherwise a sibling folder "drive_cx"
  // would be taken for drive C.
  if (absolute.compare(0, driveC.size(), driveC) == 0 &&
      (absolute.size() == driveC.size() || absolute[driveC.size()] == '/')) {
    windows = "C:";
    rest = std::string_view(absolute).substr(driveC.size());
  } else {
    // Paths on the prefix's other drives also come out under Z:, so "D:\a" does not survive a
    // round trip in its first form.
    windows = "Z:";
    rest = absolute;
  }
  // The drive_c folder itself leaves nothing over and must become "C:\", not "C:".
  if (rest.empty()) rest = "/";
  for (char c : rest) windows += (c == '/') ? '\\' : c;
  return windows;
}

}  // namespace win32
