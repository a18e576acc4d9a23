// Linux only: what the held archive's protection looks like where Wine differs from
// Windows. The stand-in keeps the checked archive from other users with the host's
// permission bits, which a test reads from the host; Windows does it by the temporary
// folder's access list, which Wine does not enforce. A truncating open with read access
// only is refused by the stand-in, and Windows wants write access to truncate; Wine opens
// it and empties the file even while it is held without write sharing.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "install_fixture.h"
#include "winapi.h"

namespace {

mode_t ModeOf(const std::string& hostPath) {
  struct stat status {};
  return ::stat(hostPath.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

using ArchiveSwapStandInTest = install_fixture::InstallFixture;

TEST_F(ArchiveSwapStandInTest, NoOtherUserMayReadOrReplaceTheCheckedArchive) {
  Serve("swap-signed");
  mode_t archiveMode = 0, folderMode = 0;
  const bool succeeded = RunWithStopStep([&](const std::string& archivePath) {
    archiveMode = ModeOf(folders_.Host(archivePath));
    folderMode = ModeOf(std::filesystem::path(folders_.Host(archivePath)).parent_path().string());
  });

  EXPECT_EQ(archiveMode, 0600u);
  EXPECT_EQ(folderMode, 0700u);
  EXPECT_TRUE(succeeded);
}

TEST_F(ArchiveSwapStandInTest, TruncatingWithReadAccessIsRefusedAfterTheCheck) {
  Serve("swap-signed");
  bool opened = true;
  DWORD openError = 0;
  std::string archiveAfterAttempt;
  const bool succeeded = RunWithStopStep([&](const std::string& archivePath) {
    HANDLE file = CreateFileA(archivePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              TRUNCATE_EXISTING, 0, nullptr);
    opened = file != INVALID_HANDLE_VALUE;
    openError = GetLastError();
    if (opened) CloseHandle(file);
    archiveAfterAttempt = fixtures::ReadHostFile(folders_.Host(archivePath));
  });

  EXPECT_FALSE(opened);
  EXPECT_EQ(openError, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(archiveAfterAttempt, fixtures::ReadHostFile(Served())) << "nothing was truncated";
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(fixtures::ReadHostFile(Product() + "/Ovelstra.exe"), "MZ signed");
}

}  // namespace
