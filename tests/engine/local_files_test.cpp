#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/free_space.h"
#include "engine/install.h"
#include "support/temp_prefix.h"

using engine::Install;

namespace {

using testing_support::TempPrefix;

TEST(InstallFiles, TempDirectoryEndsWithASeparatorAndIsEmptyWhenItWouldNotFit) {
  {
    TempPrefix prefix;
    const std::string temp = Install::Instance().GetTempDirectory();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '\\');
    EXPECT_TRUE(std::filesystem::is_directory(prefix.Host(temp)));
  }
  const char* user = std::getenv("USER");
  // A copy, because setenv may invalidate the pointer getenv returned; afterwards that pointer is
  // only tested for null.
  const std::string previousUser = user ? user : "";
  setenv("USER", std::string(240, 'u').c_str(), 1);
  {
    TempPrefix prefix;
    EXPECT_EQ(Install::Instance().GetTempDirectory(), "");
  }
  if (user) {
    setenv("USER", previousUser.c_str(), 1);
  } else {
    unsetenv("USER");
  }
}

TEST(InstallFiles, ExistenceCountsFoldersAndSizeIsZeroWhenUnreadable) {
  TempPrefix prefix;
  std::filesystem::create_directories(prefix.Host("C:\\x"));
  // The unnamed stream closes at the end of this statement, so all 1234 bytes are written before
  // the size is asked.
  std::ofstream(prefix.Host("C:\\x\\f.bin"), std::ios::binary) << std::string(1234, 'z');
  Install& install = Install::Instance();
  EXPECT_TRUE(install.FileExists("C:\\x\\f.bin"));
  EXPECT_TRUE(install.FileExists("C:\\x"));
  EXPECT_FALSE(install.FileExists("C:\\x\\missing"));
  EXPECT_EQ(install.FileSizeOf("C:\\x\\f.bin"), 1234u);
  EXPECT_EQ(install.FileSizeOf("C:\\x\\missing"), 0u);
}

TEST(InstallFiles, FreeSpaceOfAFolderYetToBeMadeIsItsVolumes) {
  TempPrefix prefix;
  const std::optional<std::uint64_t> drive = engine::FreeBytesOnVolumeOf("C:\\");
  ASSERT_TRUE(drive.has_value());
  EXPECT_GT(*drive, 0u);
  // The same volume, give or take what other programs wrote meanwhile.
  for (const char* path : {"C:\\Program Files", "C:\\not\\made\\yet", "C:\\not\\made\\yet\\"}) {
    const std::optional<std::uint64_t> free = engine::FreeBytesOnVolumeOf(path);
    ASSERT_TRUE(free.has_value()) << path;
    EXPECT_NEAR(static_cast<double>(*free), static_cast<double>(*drive), 64.0 * 1024 * 1024) << path;
  }
  EXPECT_FALSE(engine::FreeBytesOnVolumeOf("").has_value());
}

TEST(InstallProgress, DownloadPercentBecomesFiveToEightyFive) {
  std::vector<int> values;
  Install& install = Install::Instance();
  // The callback holds a reference to the local vector while Install outlives the test, so it must
  // be cleared before returning.
  install.SetProgressCallback([&](int value, const std::string&) { values.push_back(value); });
  for (int percent : {0, 1, 2, 50, 99, 100}) install.ReportDownloadProgress(percent);
  install.SetProgressCallback(nullptr);
  // The value is 5 plus 80 hundredths of the percent, rounded down: 2 gives 6.6 and so 6, 99 gives
  // 84.2 and so 84.
  EXPECT_EQ(values, (std::vector<int>{5, 5, 6, 45, 84, 85}));
}

}  // namespace
