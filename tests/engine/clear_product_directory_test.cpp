/*
 * Runs ClearProductDirectory on small trees and checks on the host file system what is left. Make
 * and SetAttributes lay out a tree below root_, the host's path for the folder that the engine is
 * given as a Windows path, and Remaining lists what the call left. A file must exist before its
 * attributes are set. gtest builds a new fixture object for each test, so no tree carries over.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/install.h"
#include "engine/product_directory_clearing.h"
#include "support/temp_prefix.h"
#include "winapi.h"

using engine::Install;

namespace {

using testing_support::TempPrefix;
namespace fs = std::filesystem;

class ClearProductDirectoryTest : public ::testing::Test {
 protected:
  // Parents are made on the way, so a test names only files: "sub/deeper/hw.db" also yields sub
  // and sub/deeper.
  void Make(const std::string& relative) {
    const fs::path path = fs::path(root_) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }
  // Takes the same forward-slash names as Make: "sub/tmp.dat" ends in sub\tmp.dat. A failed ASSERT
  // leaves only this helper, so the test itself runs on.
  void SetAttributes(const std::string& relative, DWORD attributes) {
    std::string windows = "C:\\P\\Ovelstra\\" + relative;
    for (char& c : windows) c = c == '/' ? '\\' : c;
    ASSERT_TRUE(SetFileAttributesA(windows.c_str(), attributes)) << relative;
  }
  // Every entry left below the root, links included, as relative paths.
  std::set<std::string> Remaining() const {
    std::set<std::string> names;
    // The iterator does not follow links to folders, so such a link counts as one name and nothing
    // behind it is listed.
    for (const auto& entry : fs::recursive_directory_iterator(root_)) names.insert(fs::relative(entry.path(), root_).string());
    return names;
  }

  // Must stay declared before root_, whose initialiser calls it.
  TempPrefix prefix_;
  std::string root_ = prefix_.Host("C:\\P\\Ovelstra");
};

// Read-only files go too: a file the clearing left would stop the next extraction.
TEST_F(ClearProductDirectoryTest, SparesNamesAndSkipsSystemTemporaryEncryptedAtEveryDepth) {
  // Set.ini and hw.db.bak are near misses: a name is spared only when it matches exactly, case
  // included, so both must go. This needs a host file system that tells case apart.
  for (const char* file : {"a.txt", "set.ini", "hw.db", "ovelstra.zip", "Set.ini", "hw.db.bak", "sub/b.txt", "sub/set.ini",
                           "sub/deeper/hw.db", "sub/deeper/ovelstra.zip", "sub/deeper/c.bin", "sys.dat", "sub/tmp.dat",
                           "sub/deeper/enc.dat", "cache/inside.txt", "readonly.txt", "sub/readonly.dll"}) {
    Make(file);
  }
  SetAttributes("sys.dat", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
  SetAttributes("sub/tmp.dat", FILE_ATTRIBUTE_TEMPORARY);
  SetAttributes("sub/deeper/enc.dat", FILE_ATTRIBUTE_ENCRYPTED);
  // Only the folder carries the attribute; inside.txt is plain and stays because a skipped folder
  // is not entered.
  SetAttributes("cache", FILE_ATTRIBUTE_TEMPORARY);
  SetAttributes("readonly.txt", FILE_ATTRIBUTE_READONLY);
  SetAttributes("sub/readonly.dll", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);

  EXPECT_EQ(Install::Instance().ClearProductDirectory("C:\\P\\Ovelstra", false), 1);

  EXPECT_EQ(Remaining(), (std::set<std::string>{"set.ini", "hw.db", "ovelstra.zip", "sys.dat", "cache",
                                                "cache/inside.txt", "sub", "sub/set.ini", "sub/tmp.dat", "sub/deeper",
                                                "sub/deeper/hw.db", "sub/deeper/ovelstra.zip", "sub/deeper/enc.dat"}));
}

// A read-only file in a folder that refuses deletion (immutable) stays as it was, read-only.
TEST_F(ClearProductDirectoryTest, AReadOnlyFileThatCannotBeDeletedKeepsItsAttribute) {
  Make("locked/readonly.txt");
  SetAttributes("locked/readonly.txt", FILE_ATTRIBUTE_READONLY);
  const std::string locked = root_ + "/locked";
  // The flag on the folder bars removing names from it but not changing the file's own attributes,
  // so an attribute cleared for the deletion would show afterwards.
  if (std::system(("chattr +i '" + locked + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "chattr +i is not possible here (needs root and a file system that knows it)";
  }

  Install::Instance().ClearProductDirectory("C:\\P\\Ovelstra", false);

  // While the flag is set nothing in the folder can be deleted, by a later clean-up either, so it
  // is lifted first.
  std::system(("chattr -i '" + locked + "'").c_str());
  EXPECT_TRUE(fs::exists(locked + "/readonly.txt"));
  // For a missing file the call returns a value with every bit set, which would pass here; the
  // existence check above rules that out.
  EXPECT_NE(GetFileAttributesA("C:\\P\\Ovelstra\\locked\\readonly.txt") & FILE_ATTRIBUTE_READONLY, 0u);
}

// Spared, skipped and linked-to files stay, and so does what an install run keeps at the
// top of the product directory (its backup folder and lock file); below the top those
// names are the product's.
TEST_F(ClearProductDirectoryTest, DeletesByItsRulesAndKeepsTheRunsOwnFolder) {
  const std::string outside = prefix_.Host("C:\\Outside\\big.bin");
  fs::create_directories(fs::path(outside).parent_path());
  std::ofstream(outside) << std::string(5000, 'o');
  const struct {
    const char* file;
    std::size_t size;
    DWORD attributes;
  } files[] = {
      {"Ovelstra.exe", 1000, 0},          {"sub/lib.dll", 200, FILE_ATTRIBUTE_READONLY},
      {"sub/deeper/data.bin", 30, 0},     {"set.ini", 7000, 0},
      {"sub/hw.db", 7000, 0},             {"sys.dat", 7000, FILE_ATTRIBUTE_SYSTEM},
      {"temp/inside.bin", 7000, 0},       {"sub/enc.dat", 7000, FILE_ATTRIBUTE_ENCRYPTED},
      {".install-backup/0", 7000, 0},     {".install-lock", 0, 0},
      {"sub/.install-lock", 10, 0},
  };
  for (const auto& f : files) {
    fs::create_directories((fs::path(root_) / f.file).parent_path());
    std::ofstream(fs::path(root_) / f.file) << std::string(f.size, 'x');
    if (f.attributes) SetAttributes(f.file, f.attributes);
  }
  SetAttributes("temp", FILE_ATTRIBUTE_TEMPORARY);
  fs::create_symlink(outside, root_ + "/sub/big_link");

  Install::Instance().ClearProductDirectory("C:\\P\\Ovelstra", false);
  for (const char* gone : {"Ovelstra.exe", "sub/lib.dll", "sub/deeper/data.bin", "sub/big_link", "sub/.install-lock"}) {
    // exists follows a link and is false when the target is gone, so is_symlink is asked as well
    // to catch a link left dangling.
    EXPECT_FALSE(fs::exists(fs::path(root_) / gone) || fs::is_symlink(fs::path(root_) / gone)) << gone;
  }
  for (const char* kept : {"set.ini", "sub/hw.db", "sys.dat", "temp/inside.bin", "sub/enc.dat", ".install-backup/0",
                           ".install-lock"}) {
    EXPECT_TRUE(fs::exists(fs::path(root_) / kept)) << kept;
  }
  EXPECT_EQ(fs::file_size(outside), 5000u);
}

// With true the spared names go as well, yet the emptied folders stay. The path's closing
// backslash makes no difference.
TEST_F(ClearProductDirectoryTest, ClearAllDeletesTheSparedNamesTooAndKeepsFolders) {
  for (const char* file : {"set.ini", "sub/hw.db", "sub/deeper/ovelstra.zip"}) Make(file);
  EXPECT_EQ(Install::Instance().ClearProductDirectory("C:\\P\\Ovelstra\\", true), 1);
  EXPECT_EQ(Remaining(), (std::set<std::string>{"sub", "sub/deeper"}));
}

TEST_F(ClearProductDirectoryTest, RemovesLinksWithoutTouchingWhatTheyPointTo) {
  const std::string outside = prefix_.Host("C:\\Users\\Documents");
  fs::create_directories(outside + "/album");
  std::ofstream(outside + "/album/photo.jpg") << "precious";
  std::ofstream(outside + "/notes.txt") << "precious";
  fs::create_directories(root_ + "/sub");
  fs::create_directory_symlink(outside + "/album", root_ + "/album_link");
  fs::create_symlink(outside + "/notes.txt", root_ + "/sub/notes_link");
  // This target also holds album, so following this one link would reach both files.
  fs::create_directory_symlink(outside, root_ + "/sub/documents_link");

  Install::Instance().ClearProductDirectory("C:\\P\\Ovelstra", false);

  EXPECT_EQ(Remaining(), (std::set<std::string>{"sub"}));
  EXPECT_TRUE(fs::exists(outside + "/album/photo.jpg"));
  EXPECT_TRUE(fs::exists(outside + "/notes.txt"));
}

// A missing directory counts as success, 1, and is not created.
TEST_F(ClearProductDirectoryTest, LeavesAMissingDirectoryAlone) {
  EXPECT_EQ(Install::Instance().ClearProductDirectory("C:\\P\\Missing", false), 1);
  EXPECT_FALSE(fs::exists(prefix_.Host("C:\\P\\Missing")));
}

}  // namespace
