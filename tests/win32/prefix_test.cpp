/*
 * Checks the folders a new prefix holds and the translation of paths between their Windows and
 * host forms. Each test makes a TempPrefix first, because the expected host paths start at its
 * directory. HostPath goes from Windows to the host and answers with an empty string when a path
 * maps nowhere, while WindowsPath goes back. Most cases sit in tables that pair an input with its
 * exact answer. One test also changes the working directory, which the whole process shares, and
 * restores it at the end.
 */
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/temp_prefix.h"
#include "win32_stand_in/prefix.h"

namespace {

using testing_support::TempPrefix;

TEST(Prefix, IsCreatedWithItsUsualFolders) {
  TempPrefix prefix;
  const std::string driveC = prefix.directory() + "/drive_c";
  for (const char* folder : {"Program Files", "Program Files (x86)", "users/Public/Desktop"}) {
    EXPECT_TRUE(std::filesystem::is_directory(driveC + "/" + folder)) << folder;
  }
  EXPECT_TRUE(std::filesystem::is_directory(driveC + "/users/" + win32::PrefixUserName() + "/AppData/Local/Temp"));
}

// Covers drive letters in either case, both slashes, doubled separators and dots. Extra ".." steps
// stop at the drive's root, so "C:\..\..\etc\passwd" stays inside drive_c. A relative path stays
// relative, and a network path gives an empty string.
TEST(Prefix, MapsWindowsPathsOntoTheHost) {
  TempPrefix prefix;
  const std::string c = prefix.directory() + "/drive_c";
  const struct {
    const char* windows;
    std::string host;
  } cases[] = {
      {"C:\\Program Files (x86)\\Ovelstra", c + "/Program Files (x86)/Ovelstra"},
      {"c:/Apps/Ovelstra/Ovelstra.exe", c + "/Apps/Ovelstra/Ovelstra.exe"},
      {"C:\\Apps\\", c + "/Apps/"},
      {"C:\\", c},
      {"C:", c},
      {"C:\\Apps\\\\Ovelstra", c + "/Apps/Ovelstra"},
      {"C:\\a\\.\\b\\..\\c", c + "/a/c"},
      {"C:\\..\\..\\etc\\passwd", c + "/etc/passwd"},
      {"Z:\\tmp\\file.zip", "/tmp/file.zip"},
      {"z:/", "/"},
      {"D:\\Data", prefix.directory() + "/drive_d/Data"},
      {"sub\\dir\\file.txt", "sub/dir/file.txt"},
      {"file.txt", "file.txt"},
      {"\\\\server\\share\\x", ""},
      {"", ""},
  };
  for (const auto& mapping : cases) {
    EXPECT_EQ(win32::HostPath(mapping.windows), mapping.host) << mapping.windows;
  }
}

// A name Windows forbids maps nowhere, whichever component holds it; a search
// pattern may carry * and ? in its last component only.
TEST(Prefix, RefusesNamesWindowsForbids) {
  TempPrefix prefix;
  const std::string c = prefix.directory() + "/drive_c";
  const struct {
    const char* windows;
    win32::PathUse use;
    std::string host;
  } cases[] = {
      {"C:\\Say \"hi\"\\Ovelstra", win32::PathUse::Name, ""},
      {"C:\\a\" --evil \"\\Ovelstra.exe", win32::PathUse::Name, ""},
      {"C:\\in<out", win32::PathUse::Name, ""},
      {"C:\\in>out\\x", win32::PathUse::Name, ""},
      {"C:\\pipe|d", win32::PathUse::Name, ""},
      {"C:\\star*", win32::PathUse::Name, ""},
      {"C:\\what?", win32::PathUse::Name, ""},
      {"C:\\line\rbreak", win32::PathUse::Name, ""},
      {"C:\\tab\there", win32::PathUse::Name, ""},
      {"Z:\\tmp\\a\"b", win32::PathUse::Name, ""},
      {"sub\\a|b", win32::PathUse::Name, ""},
      {"C:\\Apps\\*.*", win32::PathUse::Pattern, c + "/Apps/*.*"},
      {"C:\\Apps\\file?.txt", win32::PathUse::Pattern, c + "/Apps/file?.txt"},
      {"C:\\Ap*s\\file.txt", win32::PathUse::Pattern, ""},
      {"C:\\Apps\\a\"b*", win32::PathUse::Pattern, ""},
      {"C:\\Apps (x86)\\it's [ok] & fine; #1 ~ {x} = 100%", win32::PathUse::Name,
       c + "/Apps (x86)/it's [ok] & fine; #1 ~ {x} = 100%"},
  };
  for (const auto& mapping : cases) {
    EXPECT_EQ(win32::HostPath(mapping.windows, mapping.use), mapping.host) << mapping.windows;
    // The two functions must agree for this table: an empty host path goes with a forbidden name.
    // That does not hold in general, since a network path also maps to an empty string without
    // being in this table.
    EXPECT_EQ(win32::HoldsForbiddenName(mapping.windows, mapping.use), mapping.host.empty()) << mapping.windows;
  }
}

// A path such as "\Apps" takes its drive from the working directory: inside drive_c it lands in
// drive_c, and from /tmp, which belongs to Z:, it lands at the host's root.
TEST(Prefix, RootedPathWithoutDriveUsesTheWorkingDirectorysDrive) {
  TempPrefix prefix;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(prefix.directory() + "/drive_c/users");
  EXPECT_EQ(win32::HostPath("\\Apps"), prefix.directory() + "/drive_c/Apps");
  std::filesystem::current_path("/tmp");
  EXPECT_EQ(win32::HostPath("\\Apps"), "/Apps");
  // Later tests in this process would otherwise start from /tmp.
  std::filesystem::current_path(previous);
}

TEST(Prefix, MapsHostPathsBackToWindowsPaths) {
  TempPrefix prefix;
  EXPECT_EQ(win32::WindowsPath(prefix.directory() + "/drive_c/users/Public/Desktop"), "C:\\users\\Public\\Desktop");
  EXPECT_EQ(win32::WindowsPath(prefix.directory() + "/drive_c"), "C:\\");
  EXPECT_EQ(win32::WindowsPath("/usr/bin/env"), "Z:\\usr\\bin\\env");
  // "drive_cx" begins with the same letters as "drive_c" but is another folder, so a bare text
  // prefix match would wrongly give a C: path. Just the start and end are compared, as the middle
  // depends on where the prefix lies.
  const std::string besideDriveC = win32::WindowsPath(prefix.directory() + "/drive_cx/y");
  EXPECT_EQ(besideDriveC.substr(0, 3), "Z:\\");
  EXPECT_TRUE(besideDriveC.ends_with("\\drive_cx\\y")) << besideDriveC;
}

}  // namespace
