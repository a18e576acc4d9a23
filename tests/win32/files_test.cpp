#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <set>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "support/archive_fixtures.h"
#include "support/temp_prefix.h"
#include "win32_stand_in/prefix.h"
#include "winapi.h"

namespace {

using fixtures::ReadHostFile;
using testing_support::TempPrefix;
namespace fs = std::filesystem;

// Missing parent folders are created first, so a test can name a nested path without further
// setup. An existing file is truncated, and the temporary stream closes at the end of the
// statement, so the content is written out before the next call looks at it.
void MakeFile(const std::string& hostPath, const std::string& content = "data") {
  fs::create_directories(fs::path(hostPath).parent_path());
  std::ofstream(hostPath, std::ios::binary) << content;
}

// Collects the names into a set, so expectations don't depend on the order in which the host lists
// a folder. A search that fails to open gives an empty set, which makes "no match" and "no such
// folder" look alike here; callers who care must check the last error themselves.
std::set<std::string> FindNames(const std::string& pattern) {
  std::set<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileA has already filled data with the first match, so the name is stored before
  // FindNextFileA overwrites it.
  do names.insert(data.cFileName);
  while (FindNextFileA(search, &data));
  // The loop ends on any failure, so this tells a normal end from an error halfway. It must come
  // before FindClose, which may change the last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  FindClose(search);
  return names;
}

TEST(Files, TempPathIsTheUsersTempFolderInsideThePrefix) {
  TempPrefix prefix;
  char buffer[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, buffer);
  const std::string expected = "C:\\users\\" + win32::PrefixUserName() + "\\AppData\\Local\\Temp\\";
  // The string is built from the returned length, not up to the terminator, so a length that
  // counted the terminator would fail here.
  ASSERT_EQ(std::string(buffer, length), expected);
  EXPECT_TRUE(fs::is_directory(prefix.Host(expected)));
  // A buffer too small gets the size needed, terminator included.
  EXPECT_EQ(GetTempPathA(static_cast<DWORD>(expected.size()), buffer), expected.size() + 1);
}

// Uses lstat, so a link reports its own mode and not its target's. The mask drops the file type
// and keeps the permission, setuid, setgid and sticky bits. The struct starts zeroed, so a failed
// lstat is recorded and yields 0.
mode_t ModeOf(const std::string& hostPath) {
  struct stat status {};
  EXPECT_EQ(::lstat(hostPath.c_str(), &status), 0) << hostPath;
  return status.st_mode & 07777;
}

// No other user may reach what the installer downloads: the temporary folder is 0700,
// also when it existed wider, and a file made in a private folder takes its privacy.
TEST(Files, TempFolderIsPrivateAndItsNewFilesToo) {
  TempPrefix prefix;
  // The mask is process-wide and shapes the mode of new files. Fixing it at 022 makes the last
  // expectation predictable: 0666 without 022 is 0644.
  const mode_t previousMask = ::umask(022);
  const std::string temp = prefix.Host("C:\\users\\" + win32::PrefixUserName() + "\\AppData\\Local\\Temp");
  ::chmod(temp.c_str(), 0777);
  char buffer[MAX_PATH];
  // The arguments are evaluated before the string is constructed, so buffer is filled by the time
  // it is read. This call is also what tightens the folder, so the mode can only be checked after
  // it.
  const std::string tempPath(buffer, GetTempPathA(MAX_PATH, buffer));
  EXPECT_EQ(ModeOf(temp), 0700u) << "an existing wide folder of ours is tightened";

  FILE* stream = nullptr;
  ASSERT_EQ(fopen_s(&stream, (tempPath + "ovelstra.zip").c_str(), "wb"), 0);
  std::fclose(stream);
  HANDLE program = CreateFileA((tempPath + "helper.exe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(program, INVALID_HANDLE_VALUE);
  CloseHandle(program);
  ASSERT_TRUE(CreateDirectoryA((tempPath + "unpacked").c_str(), nullptr));
  // All three lose every group and other bit, where mask 022 alone would have left them readable.
  // The .exe also keeps the owner's execute bit, hence 0700 against 0600 for the archive.
  EXPECT_EQ(ModeOf(temp + "/ovelstra.zip"), 0600u);
  EXPECT_EQ(ModeOf(temp + "/helper.exe"), 0700u);
  EXPECT_EQ(ModeOf(temp + "/unpacked"), 0700u);

  ASSERT_EQ(fopen_s(&stream, "C:\\shared.txt", "wb"), 0) << "a folder open to others keeps the usual bits";
  std::fclose(stream);
  EXPECT_EQ(ModeOf(prefix.Host("C:\\shared.txt")), 0644u);
  ::umask(previousMask);
}

// A link where the folder should be is left alone: tightening never follows it to its target.
TEST(Files, TempFolderLinkIsNotFollowedToItsTarget) {
  TempPrefix prefix;
  const std::string temp = prefix.Host("C:\\users\\" + win32::PrefixUserName() + "\\AppData\\Local\\Temp");
  const std::string elsewhere = prefix.Host("C:\\elsewhere");
  fs::create_directories(elsewhere);
  ::chmod(elsewhere.c_str(), 0755);
  // The real folder has to go first, because a symlink can't be created over an existing name.
  fs::remove_all(temp);
  fs::create_directory_symlink(elsewhere, temp);
  char buffer[MAX_PATH];
  GetTempPathA(MAX_PATH, buffer);
  // A plain chmod on the link would act on its target and turn 0755 into 0700, which is what this
  // would catch.
  EXPECT_EQ(ModeOf(elsewhere), 0755u);
}

// The C runtime's fopen_s: modes it knows, errno and the last error as the failing open sets them.
TEST(Files, StreamOpenFollowsTheCRuntimesModesAndErrors) {
  TempPrefix prefix;
  MakeFile(prefix.Host("C:\\locked.txt"), "kept");
  ::chmod(prefix.Host("C:\\locked.txt").c_str(), 0444);
  fs::create_directories(prefix.Host("C:\\folder"));
  // The first two rows share ENOENT but differ in the last error, depending on whether the file or
  // its folder is missing. An unknown mode is refused as a bad parameter, a forbidden character as
  // a bad name. In the last row the file both exists and is read-only, and existence decides:
  // EEXIST, not EACCES.
  const struct {
    const char* path;
    const char* mode;
    errno_t result;
    DWORD lastError;
  } cases[] = {
      {"C:\\missing.txt", "rb", ENOENT, ERROR_FILE_NOT_FOUND},
      {"C:\\nowhere\\file.txt", "wb", ENOENT, ERROR_PATH_NOT_FOUND},
      {"C:\\locked.txt", "wb", EACCES, ERROR_ACCESS_DENIED},
      {"C:\\locked.txt", "ab", EACCES, ERROR_ACCESS_DENIED},
      {"C:\\folder", "rb", EACCES, ERROR_ACCESS_DENIED},
      {"C:\\new.txt", "q", EINVAL, ERROR_INVALID_PARAMETER},
      {"C:\\new.txt", "rx", EINVAL, ERROR_INVALID_PARAMETER},
      {"C:\\a|b.txt", "wb", EINVAL, ERROR_INVALID_NAME},
      {"C:\\locked.txt", "wxb", EEXIST, ERROR_FILE_EXISTS},
  };
  for (const auto& c : cases) {
    SetLastError(ERROR_SUCCESS);
    FILE* stream = nullptr;
    EXPECT_EQ(fopen_s(&stream, c.path, c.mode), c.result) << c.path << " " << c.mode;
    EXPECT_EQ(stream, nullptr) << c.path << " " << c.mode;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.lastError)) << c.path << " " << c.mode;
  }
  // A refused "wb" or "wxb" must not have truncated the file on its way to failing.
  EXPECT_EQ(ReadHostFile(prefix.Host("C:\\locked.txt")), "kept");

  FILE* stream = nullptr;
  ASSERT_EQ(fopen_s(&stream, "C:\\log.txt", "ab"), 0);
  std::fputs("one ", stream);
  std::fclose(stream);
  ASSERT_EQ(fopen_s(&stream, "C:\\log.txt", "a+b"), 0);
  std::fputs("two", stream);
  // C requires a repositioning call between writing and reading on an update stream. Append mode
  // put "two" after "one ", so reading from the start gives 4 + 3 = 7 bytes; the zeroed array
  // supplies the terminator.
  std::rewind(stream);
  char read[16] = {};
  EXPECT_EQ(std::fread(read, 1, sizeof read, stream), 7u);
  EXPECT_STREQ(read, "one two");
  std::fclose(stream);
}

TEST(Files, AttributesComeFromModeDosAttributeAndLinks) {
  TempPrefix prefix;
  const std::string root = prefix.Host("C:\\a");
  MakeFile(root + "/plain.txt");
  MakeFile(root + "/readonly.txt");
  ::chmod((root + "/readonly.txt").c_str(), 0444);
  fs::create_directory(root + "/folder");
  fs::create_symlink(root + "/readonly.txt", root + "/file_link");
  fs::create_symlink(root + "/folder", root + "/folder_link");
  fs::create_symlink(root + "/nowhere", root + "/dangling_link");
  // A link is described by itself: file_link points at a read-only file yet doesn't report
  // READONLY, and a dangling link still has attributes. Only the DIRECTORY bit is taken from the
  // target. NORMAL stands alone, when no other bit applies.
  const struct {
    const char* path;
    DWORD attributes;
  } cases[] = {
      {"C:\\a\\plain.txt", FILE_ATTRIBUTE_NORMAL},
      {"C:\\a\\readonly.txt", FILE_ATTRIBUTE_READONLY},
      {"C:\\a\\folder", FILE_ATTRIBUTE_DIRECTORY},
      {"C:\\a\\file_link", FILE_ATTRIBUTE_REPARSE_POINT},
      {"C:\\a\\folder_link", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY},
      {"C:\\a\\dangling_link", FILE_ATTRIBUTE_REPARSE_POINT},
  };
  for (const auto& c : cases) EXPECT_EQ(GetFileAttributesA(c.path), c.attributes) << c.path;

  EXPECT_EQ(GetFileAttributesA("C:\\a\\missing.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesA("C:\\missing\\x.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(Files, SetAttributesKeepsDosBitsInSambasFormAndReadOnlyInTheMode) {
  TempPrefix prefix;
  const std::string host = prefix.Host("C:\\a\\f.txt");
  MakeFile(host);
  const DWORD wanted = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY;
  ASSERT_TRUE(SetFileAttributesA("C:\\a\\f.txt", wanted));
  EXPECT_EQ(GetFileAttributesA("C:\\a\\f.txt"), wanted);
  char stored[32] = {};
  // One byte is held back because getxattr adds no terminator; the zeroed last byte serves as one.
  ASSERT_GT(getxattr(host.c_str(), "user.DOSATTRIB", stored, sizeof stored - 1), 0);
  // HIDDEN 0x02, SYSTEM 0x04 and ARCHIVE 0x20 add up to 0x26. READONLY 0x01 is left out, since it
  // is kept as missing write bits in the mode, checked next.
  EXPECT_STREQ(stored, "0x26");
  struct stat status;
  ASSERT_EQ(::stat(host.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0222, 0u);

  ASSERT_TRUE(SetFileAttributesA("C:\\a\\f.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesA("C:\\a\\f.txt"), FILE_ATTRIBUTE_NORMAL);
  // A negative result means the attribute is gone, not stored as zero.
  EXPECT_LT(getxattr(host.c_str(), "user.DOSATTRIB", stored, sizeof stored), 0);

  ASSERT_TRUE(SetFileAttributesA("C:\\a", FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_ENCRYPTED));
  // DIRECTORY was not in the value set; it is derived from the entry itself when read back.
  EXPECT_EQ(GetFileAttributesA("C:\\a"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_ENCRYPTED);
}

TEST(Files, DeleteFileRemovesFilesAndLinksButNotFoldersOrReadOnlyFiles) {
  TempPrefix prefix;
  const std::string root = prefix.Host("C:\\d");
  MakeFile(root + "/plain.txt");
  MakeFile(root + "/readonly.txt");
  ::chmod((root + "/readonly.txt").c_str(), 0444);
  MakeFile(root + "/target/kept.txt");
  fs::create_symlink(root + "/target", root + "/folder_link");
  fs::create_symlink(root + "/target/kept.txt", root + "/file_link");
  // Both links lead into target, so deleting them must unlink the link alone; kept.txt is checked
  // after the loop to prove it.
  const struct {
    const char* path;
    bool deleted;
    DWORD error;
  } cases[] = {
      {"C:\\d\\plain.txt", true, ERROR_SUCCESS},
      {"C:\\d\\file_link", true, ERROR_SUCCESS},
      {"C:\\d\\folder_link", true, ERROR_SUCCESS},
      {"C:\\d\\readonly.txt", false, ERROR_ACCESS_DENIED},
      {"C:\\d\\target", false, ERROR_ACCESS_DENIED},
      {"C:\\d\\missing.txt", false, ERROR_FILE_NOT_FOUND},
      {"C:\\nowhere\\missing.txt", false, ERROR_PATH_NOT_FOUND},
      {"\\\\server\\share\\x.txt", false, ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(DeleteFileA(c.path) != FALSE, c.deleted) << c.path;
    // The last error is compared only for refused deletions, as its value means nothing after a
    // success.
    if (!c.deleted) {
      EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
  }
  EXPECT_TRUE(fs::exists(root + "/readonly.txt"));
  EXPECT_TRUE(fs::exists(root + "/target/kept.txt"));
}

TEST(Files, DirectoriesAreCreatedAndRemovedWithWin32Errors) {
  TempPrefix prefix;
  EXPECT_TRUE(CreateDirectoryA("C:\\new", nullptr));
  EXPECT_TRUE(fs::is_directory(prefix.Host("C:\\new")));
  EXPECT_FALSE(CreateDirectoryA("C:\\new", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryA("C:\\missing\\new", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // This file makes the folder non-empty and then doubles as the non-folder that RemoveDirectoryA
  // must refuse.
  MakeFile(prefix.Host("C:\\new\\inside.txt"));
  EXPECT_FALSE(RemoveDirectoryA("C:\\new"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_FALSE(RemoveDirectoryA("C:\\new\\inside.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  fs::create_symlink(prefix.Host("C:\\new"), prefix.Host("C:\\link"));
  // The link points at a non-empty folder, so success shows that the link itself was removed.
  // symlink_status doesn't follow links, so one left behind would still be seen.
  EXPECT_TRUE(RemoveDirectoryA("C:\\link"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(prefix.Host("C:\\link"))));
  EXPECT_TRUE(fs::exists(prefix.Host("C:\\new\\inside.txt")));
}

TEST(Files, ExistenceAndStatusCountFoldersAndReportSizes) {
  TempPrefix prefix;
  MakeFile(prefix.Host("C:\\s\\five.bin"), "12345");
  // Mode 0 asks only whether the path exists, so folders count as well.
  EXPECT_EQ(_access("C:\\s\\five.bin", 0), 0);
  EXPECT_EQ(_access("C:\\s", 0), 0);
  EXPECT_EQ(_access("C:\\s\\missing", 0), -1);
  EXPECT_EQ(_access("", 0), -1);
  struct _stat status;
  ASSERT_EQ(_stat("C:\\s\\five.bin", &status), 0);
  EXPECT_EQ(status.st_size, 5);
  EXPECT_EQ(status.st_mode & _S_IFMT, _S_IFREG);
  ASSERT_EQ(_stat("C:\\s", &status), 0);
  EXPECT_EQ(status.st_mode & _S_IFMT, _S_IFDIR);
  EXPECT_EQ(_stat("C:\\s\\missing", &status), -1);
}

// A failing _access or _stat leaves the last error the failing call would, not an
// unrelated earlier one; FindFirstFileA and CreateFileA refuse forbidden names alike.
TEST(Files, FailedStatusCallsSetTheLastError) {
  TempPrefix prefix;
  MakeFile(prefix.Host("C:\\s\\five.bin"), "12345");
  struct Case {
    const char* path;
    int errnoValue;
    DWORD lastError;
  };
  // The two missing paths share ENOENT and differ only in the last error. Going through a file as
  // if it were a folder gives ENOTDIR, but the same last error as a missing folder.
  std::vector<Case> cases = {
      {"C:\\s\\missing", ENOENT, ERROR_FILE_NOT_FOUND},
      {"C:\\nowhere\\missing", ENOENT, ERROR_PATH_NOT_FOUND},
      {"C:\\s\\five.bin\\inside", ENOTDIR, ERROR_PATH_NOT_FOUND},
      {"C:\\s\\a\"b", EINVAL, ERROR_INVALID_NAME},
      {"C:\\s\\what?", EINVAL, ERROR_INVALID_NAME},
      {"", ENOENT, ERROR_PATH_NOT_FOUND},
  };
  // Root bypasses permission bits, so this row holds only for other users. With mode 0 the folder
  // can't be searched, so inner gives EACCES although it exists.
  if (::geteuid() != 0) {
    fs::create_directories(prefix.Host("C:\\closed\\inner"));
    ::chmod(prefix.Host("C:\\closed").c_str(), 0);
    cases.push_back({"C:\\closed\\inner", EACCES, ERROR_ACCESS_DENIED});
  }
  for (const Case& c : cases) {
    struct _stat status;
    // No row expects this value, so a call that leaves the last error untouched is noticed.
    // Zeroing errno does the same for errno.
    SetLastError(ERROR_SHARING_VIOLATION);
    errno = 0;
    EXPECT_EQ(_access(c.path, 0), -1) << c.path;
    EXPECT_EQ(errno, c.errnoValue) << c.path;
    EXPECT_EQ(GetLastError(), c.lastError) << "_access " << c.path;
    SetLastError(ERROR_SHARING_VIOLATION);
    errno = 0;
    EXPECT_EQ(_stat(c.path, &status), -1) << c.path;
    EXPECT_EQ(errno, c.errnoValue) << c.path;
    EXPECT_EQ(GetLastError(), c.lastError) << "_stat " << c.path;
  }
  ::chmod(prefix.Host("C:\\closed").c_str(), 0700);

  WIN32_FIND_DATAA data;
  EXPECT_EQ(FindFirstFileA("C:\\s|t\\*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  EXPECT_EQ(CreateFileA("C:\\s\\<new>", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  EXPECT_FALSE(CreateDirectoryA("C:\\s\\\"quoted\"", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

TEST(Files, DiskFreeSpaceIsTheVolumesOfAnExistingFolder) {
  TempPrefix prefix;
  MakeFile(prefix.Host("C:\\d\\file.bin"), "x");
  ULARGE_INTEGER available, total, free;
  ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\d", &available, &total, &free));
  struct statvfs volume;
  ASSERT_EQ(::statvfs(prefix.Host("C:\\d").c_str(), &volume), 0);
  // The block count is widened before multiplying, so a large volume can't overflow a narrower
  // type. The total can be compared exactly, while free space may change between the two calls and
  // is only checked for order.
  EXPECT_EQ(total.QuadPart, static_cast<ULONGLONG>(volume.f_blocks) * volume.f_frsize);
  EXPECT_LE(available.QuadPart, free.QuadPart);
  EXPECT_GT(available.QuadPart, 0u);
  // A trailing backslash is accepted, and each output pointer may be null.
  EXPECT_TRUE(GetDiskFreeSpaceExA("C:\\d\\", nullptr, nullptr, nullptr));
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA("C:\\d", &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters));
  EXPECT_EQ(static_cast<ULONGLONG>(sectorsPerCluster) * bytesPerSector, volume.f_frsize) << "the allocation unit";

  const struct {
    const char* path;
    DWORD error;
  } refused[] = {{"C:\\d\\missing", ERROR_FILE_NOT_FOUND},
                 {"C:\\none\\missing", ERROR_PATH_NOT_FOUND},
                 {"C:\\d\\file.bin", ERROR_DIRECTORY}};
  for (const auto& path : refused) {
    SCOPED_TRACE(path.path);
    EXPECT_FALSE(GetDiskFreeSpaceExA(path.path, &available, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), path.error);
  }
}

TEST(Files, FindMatchesWin32PatternsAndDescribesEntries) {
  TempPrefix prefix;
  const std::string root = prefix.Host("C:\\f");
  MakeFile(root + "/a.txt", "1234567");
  MakeFile(root + "/B.TXT");
  MakeFile(root + "/noext");
  MakeFile(root + "/abc.log");
  fs::create_directory(root + "/sub");
  fs::create_symlink(root + "/sub", root + "/link");
  using Names = std::set<std::string>;
  // "*.*" also matches names without a dot, such as noext and sub. Matching ignores case, so
  // "*.txt" finds B.TXT, and forward slashes work as separators. For "a*c*", abc.log fits with b
  // under the first star and .log under the second, while a.txt has no c.
  const struct {
    const char* pattern;
    Names names;
  } cases[] = {
      {"C:\\f\\*.*", {".", "..", "a.txt", "B.TXT", "noext", "abc.log", "sub", "link"}},
      {"C:\\f\\*", {".", "..", "a.txt", "B.TXT", "noext", "abc.log", "sub", "link"}},
      {"C:/f/*.txt", {"a.txt", "B.TXT"}},
      {"C:\\f\\?.txt", {"a.txt", "B.TXT"}},
      {"C:\\f\\a*c*", {"abc.log"}},
      {"C:\\f\\NOEXT", {"noext"}},
      {"C:\\f\\*.zip", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(FindNames(c.pattern), c.names) << c.pattern;

  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA("C:\\f\\a.txt", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "a.txt");
  EXPECT_EQ(data.nFileSizeLow, 7u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  // FILETIME counts 100-nanosecond steps from 1601, so a present-day time always has a non-zero
  // high half.
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  EXPECT_TRUE(FindClose(search));
  // Closing a search ends its handle, so a second close must be refused.
  EXPECT_FALSE(FindClose(search));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // FindNames returns an empty set for both of these failures, so the errors that tell them apart
  // are checked directly.
  EXPECT_EQ(FindFirstFileA("C:\\f\\*.zip", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(FindFirstFileA("C:\\missing\\*.*", &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

}  // namespace
