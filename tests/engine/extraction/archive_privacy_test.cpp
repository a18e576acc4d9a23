// Linux only: the stand-in keeps the checked archive from other users with the host's
// permission bits, which a test reads from the host. Windows keeps it private by the
// temporary folder's access list, which Wine does not enforce.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "install_fixture.h"

namespace {

mode_t ModeOf(const std::string& hostPath) {
  struct stat status {};
  return ::stat(hostPath.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

using ArchivePrivacyTest = install_fixture::InstallFixture;

TEST_F(ArchivePrivacyTest, NoOtherUserMayReadOrReplaceTheCheckedArchive) {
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

}  // namespace
