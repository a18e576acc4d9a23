#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "install.h"
#include "support/temp_prefix.h"
#include "winapi.h"

namespace {

using testing_support::TempPrefix;
namespace fs = std::filesystem;

class ClearProductDirectoryTest : public ::testing::Test {
 protected:
  void Make(const std::string& relative) {
    const fs::path path = fs::path(root_) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }
  void SetAttributes(const std::string& relative, DWORD attributes) {
    std::string windows = "C:\\P\\Ovelstra\\" + relative;
    for (char& c : windows) c = c == '/' ? '\\' : c;
    ASSERT_TRUE(SetFileAttributesA(windows.c_str(), attributes)) << relative;
  }
  // Every entry left below the root, links included, as relative paths.
  std::set<std::string> Remaining() const {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) names.insert(fs::relative(entry.path(), root_).string());
    return names;
  }

  TempPrefix prefix_;
  std::string root_ = prefix_.Host("C:\\P\\Ovelstra");
};

TEST_F(ClearProductDirectoryTest, SparesNamesAndSkipsSystemTemporaryEncryptedAtEveryDepth) {
  for (const char* file : {"a.txt", "set.ini", "hw.db", "ovelstra.zip", "Set.ini", "hw.db.bak", "sub/b.txt", "sub/set.ini",
                           "sub/deeper/hw.db", "sub/deeper/ovelstra.zip", "sub/deeper/c.bin", "sys.dat", "sub/tmp.dat",
                           "sub/deeper/enc.dat", "cache/inside.txt", "readonly.txt"}) {
    Make(file);
  }
  SetAttributes("sys.dat", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
  SetAttributes("sub/tmp.dat", FILE_ATTRIBUTE_TEMPORARY);
  SetAttributes("sub/deeper/enc.dat", FILE_ATTRIBUTE_ENCRYPTED);
  SetAttributes("cache", FILE_ATTRIBUTE_TEMPORARY);
  ::chmod((root_ + "/readonly.txt").c_str(), 0444);

  EXPECT_EQ(Install::Instance().ClearProductDirectory("C:\\P\\Ovelstra", false), 1);

  EXPECT_EQ(Remaining(), (std::set<std::string>{"set.ini", "hw.db", "ovelstra.zip", "sys.dat", "readonly.txt", "cache",
                                                "cache/inside.txt", "sub", "sub/set.ini", "sub/tmp.dat", "sub/deeper",
                                                "sub/deeper/hw.db", "sub/deeper/ovelstra.zip", "sub/deeper/enc.dat"}));
}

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
  fs::create_directory_symlink(outside, root_ + "/sub/documents_link");

  Install::Instance().ClearProductDirectory("C:\\P\\Ovelstra", false);

  EXPECT_EQ(Remaining(), (std::set<std::string>{"sub"}));
  EXPECT_TRUE(fs::exists(outside + "/album/photo.jpg"));
  EXPECT_TRUE(fs::exists(outside + "/notes.txt"));
}

TEST_F(ClearProductDirectoryTest, LeavesAMissingDirectoryAlone) {
  EXPECT_EQ(Install::Instance().ClearProductDirectory("C:\\P\\Missing", false), 1);
  EXPECT_FALSE(fs::exists(prefix_.Host("C:\\P\\Missing")));
}

}  // namespace
