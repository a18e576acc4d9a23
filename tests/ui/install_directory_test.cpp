// The install button's directory check against real folders of a fresh prefix.
#include "wizard/install_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "support/temp_prefix.h"

namespace wizard {
namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened gives an empty string, so a probe that was never
// written fails the comparison with "09".
std::string Contents(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct Case {
  const char* name;
  const char* directoryText;
  std::function<void(const testing_support::TempPrefix&)> arrange;
  bool passes;
  const char* productFolder;  // Windows path of the folder that must (or must not) hold the probe
};

TEST(PrepareInstallDirectory, ProbesTheProductFolderOrRefuses) {
  const auto nothing = [](const testing_support::TempPrefix&) {};
  const Case cases[] = {
      {"existing directory, product folder made", "C:\\Program Files (x86)", nothing, true,
       "C:\\Program Files (x86)\\Ovelstra"},
      {"earlier product folder, old probe emptied", "C:\\Games",
       [](const testing_support::TempPrefix& prefix) {
         fs::create_directories(prefix.Host("C:\\Games\\Ovelstra"));
         // The old text is longer than the new one, so a write that did not empty the file first
         // would leave more than "09" and fail the exact comparison.
         std::ofstream(prefix.Host("C:\\Games\\Ovelstra\\.lifile")) << "left from before";
       },
       true, "C:\\Games\\Ovelstra"},
      {"separator at the end is doubled, not normalised", "C:\\Program Files\\", nothing, true,
       "C:\\Program Files\\Ovelstra"},
      {"empty field", "", nothing, false, "Ovelstra"},
      {"missing directory is never created", "C:\\Nowhere", nothing, false, "C:\\Nowhere\\Ovelstra"},
      {"a file, not a folder", "C:\\notes.txt",
       [](const testing_support::TempPrefix& prefix) { std::ofstream(prefix.Host("C:\\notes.txt")) << "x"; },
       false, "C:\\notes.txt\\Ovelstra"},
      {"probe cannot be written", "C:\\Blocked",
       [](const testing_support::TempPrefix& prefix) {
         // A folder in the probe's place keeps it from being opened as a file. The product folder
         // already exists, so this row fails at the write and not at making the folder.
         fs::create_directories(prefix.Host("C:\\Blocked\\Ovelstra\\.lifile"));
       },
       false, "C:\\Blocked\\Ovelstra"},
      {"folder nobody may create in", "Z:\\proc", nothing, false, "Z:\\proc\\Ovelstra"},
  };
  for (const Case& c : cases) {
    // A new prefix for each row, so folders made for one row cannot help or hinder the next. It
    // must exist before arrange fills it.
    testing_support::TempPrefix prefix;
    c.arrange(prefix);
    EXPECT_EQ(PrepareInstallDirectory(c.directoryText), c.passes) << c.name;
    const std::string probe = prefix.Host(std::string(c.productFolder) + "\\.lifile");
    if (c.passes) {
      EXPECT_EQ(Contents(probe), "09") << c.name;
    } else {
      // Asks for a regular file rather than mere existence, because the row with the blocked probe
      // leaves a folder of that name.
      EXPECT_FALSE(fs::is_regular_file(probe)) << c.name;
    }
  }
}

TEST(PrepareInstallDirectory, RefusesAFolderWithoutWritePermission) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser; Z:\\proc covers it";
  testing_support::TempPrefix prefix;
  const std::string locked = prefix.Host("C:\\Locked");
  fs::create_directories(locked);
  ::chmod(locked.c_str(), 0555);
  // With mode 0555 the folder can be listed and entered, but nothing can be created in it, so the
  // product folder cannot be made.
  EXPECT_FALSE(PrepareInstallDirectory("C:\\Locked"));
  EXPECT_FALSE(fs::exists(locked + "/Ovelstra"));
}

// A folder whose name Windows forbids exists on the host, but the probe refuses it, so
// the install never starts there and its name never reaches a command line.
TEST(PrepareInstallDirectory, RefusesAFolderWhoseNameWindowsForbids) {
  for (const char* name : {"Say \"hi\"", "a\" --evil \"b", "in<out", "pipe|d", "star*", "what?"}) {
    testing_support::TempPrefix prefix;
    // Joined by hand rather than through Host, so the name lands on disk with its forbidden
    // characters: "pipe|d" becomes drive_c/pipe|d and is then asked for as C:\pipe|d.
    const std::string host = prefix.directory() + "/drive_c/" + name;
    fs::create_directories(host);
    EXPECT_FALSE(PrepareInstallDirectory(std::string("C:\\") + name)) << name;
    EXPECT_FALSE(fs::exists(host + "/Ovelstra")) << name;
  }
}

}  // namespace
}  // namespace wizard
