// MoveFileExA where the table in tests/win32/files_differential cannot show it: links,
// which Wine 8 does not move, another volume, and what Windows refuses but Wine run as
// root allows.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/archive_fixtures.h"
#include "support/temp_prefix.h"
#include "winapi.h"

namespace {

using fixtures::ReadHostFile;
using fixtures::WriteHostFile;
using testing_support::TempPrefix;
namespace fs = std::filesystem;

// Moves three links: one to a file, one to a folder and one to nothing. Each move must leave the
// link's own text as it was and not touch what it leads to.
TEST(MoveFile, MovesALinkItselfNeverItsTarget) {
  TempPrefix prefix;
  fs::create_directories(prefix.Host("C:\\d\\target"));
  WriteHostFile(prefix.Host("C:\\d\\target\\kept.txt"), "kept");
  const struct {
    const char* name;
    // A host path, used first to make the link and then to compare with the moved link, so a link
    // resolved or rewritten on the way shows as a difference.
    std::string leadsTo;
  } links[] = {
      {"file_link", prefix.Host("C:\\d\\target\\kept.txt")},
      {"folder_link", prefix.Host("C:\\d\\target")},
      {"dangling_link", prefix.Host("C:\\d\\missing")},
  };
  for (const auto& link : links) {
    SCOPED_TRACE(link.name);
    const std::string windowsPath = std::string("C:\\d\\") + link.name;
    fs::create_symlink(link.leadsTo, prefix.Host(windowsPath));
    ASSERT_TRUE(MoveFileExA(windowsPath.c_str(), (windowsPath + "_moved").c_str(), 0)) << GetLastError();
    // symlink_status looks at the link itself. Following it would report the dangling link as
    // absent even if it had stayed behind.
    EXPECT_FALSE(fs::exists(fs::symlink_status(prefix.Host(windowsPath))));
    EXPECT_EQ(fs::read_symlink(prefix.Host(windowsPath + "_moved")).string(), link.leadsTo);
  }
  EXPECT_EQ(ReadHostFile(prefix.Host("C:\\d\\target\\kept.txt")), "kept");
}

// Only a writable file is replaced, whoever asks; only a file replaces; the stand-in
// knows no flags but its three, and a move needs both names.
TEST(MoveFile, RefusesWhatWindowsRefusesEvenForRoot) {
  TempPrefix prefix;
  ASSERT_TRUE(CreateDirectoryA("C:\\d", nullptr));
  WriteHostFile(prefix.Host("C:\\d\\file.txt"), "new");
  WriteHostFile(prefix.Host("C:\\d\\locked.txt"), "old");
  // The attribute, not the host's permission bits, has to stop the replacement, since root passes
  // those bits.
  ASSERT_TRUE(SetFileAttributesA("C:\\d\\locked.txt", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectoryA("C:\\d\\folder", nullptr));
  // Not one of the accepted flags. later.txt does not exist, so the flag is the one thing left to
  // refuse in that case.
  constexpr DWORD kDelayUntilReboot = 0x4;
  const struct {
    const char* source;
    const char* target;
    DWORD flags;
    DWORD error;
  } cases[] = {
      {"C:\\d\\file.txt", "C:\\d\\locked.txt", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
      {"C:\\d\\folder", "C:\\d\\file.txt", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
      {"C:\\d\\file.txt", "C:\\d\\later.txt", kDelayUntilReboot, ERROR_INVALID_PARAMETER},
      {"C:\\d\\file.txt", nullptr, 0, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    // Adding a null char pointer to a std::string is undefined, so the missing target is spelled
    // out.
    SCOPED_TRACE(std::string(c.source) + " to " + (c.target ? c.target : "null"));
    EXPECT_FALSE(MoveFileExA(c.source, c.target, c.flags));
    EXPECT_EQ(GetLastError(), c.error);
  }
  // Checked after the whole table, so a refused move that still emptied, replaced or removed
  // something is caught here.
  EXPECT_EQ(ReadHostFile(prefix.Host("C:\\d\\file.txt")), "new");
  EXPECT_EQ(ReadHostFile(prefix.Host("C:\\d\\locked.txt")), "old");
  EXPECT_TRUE(fs::is_directory(prefix.Host("C:\\d\\folder")));
}

// /dev/shm is tmpfs, another volume than the prefix's; the stand-in never copies.
TEST(MoveFile, NeverCopiesToAnotherVolume) {
  TempPrefix prefix;
  ASSERT_TRUE(CreateDirectoryA("C:\\d", nullptr));
  WriteHostFile(prefix.Host("C:\\d\\file.txt"), "data");
  // mkdtemp writes the final name over the six X's, so it needs a writable buffer, and shm then
  // holds the real path.
  std::string shm = "/dev/shm/ovelstra-move.XXXXXX";
  if (::mkdtemp(shm.data()) == nullptr) GTEST_SKIP() << "no /dev/shm";
  struct stat there {}, here {};
  ASSERT_EQ(::stat(shm.c_str(), &there), 0);
  ASSERT_EQ(::stat(prefix.directory().c_str(), &here), 0);
  // On one device a plain rename would work and the errors below could not occur. The folder is
  // removed first because GTEST_SKIP leaves the test at once.
  if (there.st_dev == here.st_dev) {
    fs::remove_all(shm);
    GTEST_SKIP() << "the prefix is on /dev/shm's volume";
  }
  // Z: stands for the host's root, so this names moved.txt inside the new folder in /dev/shm.
  const std::string target = "Z:" + shm + "/moved.txt";
  EXPECT_FALSE(MoveFileExA("C:\\d\\file.txt", target.c_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SAME_DEVICE));
  // Asking for a copy changes the error from ERROR_NOT_SAME_DEVICE to ERROR_NOT_SUPPORTED, which
  // tells a caller that the copy itself is what is lacking.
  EXPECT_FALSE(MoveFileExA("C:\\d\\file.txt", target.c_str(), MOVEFILE_COPY_ALLOWED));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(ReadHostFile(prefix.Host("C:\\d\\file.txt")), "data");
  // An empty folder shows that neither attempt left a partial target behind.
  EXPECT_TRUE(fs::is_empty(shm));
  fs::remove_all(shm);
}

}  // namespace
