#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_directory.h"
#include "winapi.h"

namespace {

using testing_support::TempDirectory;

// Tests that run at once in one prefix each get a folder of their own, and a folder goes
// with everything in it, read-only files included.
TEST(TempDirectory, EachIsItsOwnAndLeavesNothingBehind) {
  std::string firstPath;
  {
    TempDirectory first;
    TempDirectory second;
    firstPath = first.path();
    EXPECT_NE(first.path(), second.path());
    EXPECT_TRUE(std::filesystem::is_directory(first.path()));
    const std::string file = first.path() + "\\ovelstra.zip";
    std::ofstream(file) << "archive";
    ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
    std::filesystem::create_directory(first.path() + "\\sub");
  }
  EXPECT_FALSE(std::filesystem::exists(firstPath));
}

}  // namespace
