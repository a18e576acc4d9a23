// Linux only: symbolic links to a file and to a folder outside, in the way of entries. Wine
// makes no symbolic links or junctions (CreateSymbolicLinkA answers TRUE and makes nothing,
// setting a reparse point is not supported), so the Windows tree cannot build this state.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "extract_archive_fixture.h"

namespace {

using fixtures::ReadHostFile;
using fixtures::TreeOf;
using fixtures::WriteHostFile;

struct stat StatusOf(const std::string& hostPath) {
  struct stat status {};
  EXPECT_EQ(::lstat(hostPath.c_str(), &status), 0) << hostPath;
  return status;
}

// Symbolic links are replaced, never written through.
TEST_F(ExtractArchiveTest, NeverWritesThroughASymbolicLink) {
  const std::string outside = Host(Windows("Outside"));
  std::filesystem::create_directories(outside);
  WriteHostFile(outside + "/victim.txt", "victim");
  std::filesystem::create_directories(Host(Destination()));
  ASSERT_EQ(::symlink((outside + "/victim.txt").c_str(), Host(Extracted("file.txt")).c_str()), 0);
  ASSERT_EQ(::symlink(outside.c_str(), Host(Extracted("plugins")).c_str()), 0);
  UseArchive("links");
  std::string errorText;
  EXPECT_TRUE(Extract(errorText)) << errorText;
  EXPECT_EQ(ReadHostFile(outside + "/victim.txt"), "victim");
  EXPECT_EQ(TreeOf(outside), (Tree{"victim.txt"}));
  for (const char* name : {"file.txt", "plugins/victim.txt", "victim2.txt"}) {
    EXPECT_TRUE(S_ISREG(StatusOf(Host(Destination()) + "/" + name).st_mode)) << name;
    EXPECT_EQ(ReadHostFile(Host(Destination()) + "/" + name), "extracted") << name;
  }
  EXPECT_TRUE(S_ISDIR(StatusOf(Host(Extracted("plugins"))).st_mode));
  EXPECT_TRUE(S_ISREG(StatusOf(Host(Extracted("link-entry"))).st_mode));
}

}  // namespace
