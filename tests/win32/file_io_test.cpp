#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/archive_fixtures.h"
#include "support/temp_prefix.h"
#include "winapi.h"

namespace {

using fixtures::ReadHostFile;
using fixtures::WriteHostFile;
using testing_support::TempPrefix;

// Fixes the security attributes and the template handle to null. The flags argument carries both
// file attributes and FILE_FLAG_ values, because CreateFileA takes them combined in one parameter.
HANDLE Open(const char* path, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0) {
  return CreateFileA(path, access, share, nullptr, disposition, flags, nullptr);
}

// An installed program must be startable: new ".exe" files carry execute bits,
// kept when the file is made read-only; other files get none.
TEST(FileIo, NewProgramFilesCanBeExecuted) {
  TempPrefix prefix;
  // The upper-case name shows that the suffix is matched whatever its letter case, and also covers
  // a read-only program. The file named just "exe" has no dot, so it must not count as a program.
  const struct {
    const char* path;
    const char* hostName;  // under drive_c, spelled out so the case names the file it checks
    DWORD attributes;
    bool executable;
  } cases[] = {
      {"C:\\Ovelstra.exe", "Ovelstra.exe", FILE_ATTRIBUTE_NORMAL, true},
      {"C:\\SETUP.EXE", "SETUP.EXE", FILE_ATTRIBUTE_READONLY, true},
      {"C:\\readme.txt", "readme.txt", FILE_ATTRIBUTE_NORMAL, false},
      {"C:\\exe", "exe", FILE_ATTRIBUTE_NORMAL, false},
  };
  for (const auto& file : cases) {
    HANDLE handle = CreateFileA(file.path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, file.attributes, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << file.path;
    CloseHandle(handle);
    const std::string host = prefix.directory() + "/drive_c/" + file.hostName;
    struct stat status {};
    ASSERT_EQ(::stat(host.c_str(), &status), 0) << file.path;
    ASSERT_TRUE(S_ISREG(status.st_mode)) << file.path;
    EXPECT_EQ((status.st_mode & S_IXUSR) != 0, file.executable) << file.path;
  }
}

TEST(FileIo, WritesReadsSeeksAndSizes) {
  TempPrefix prefix;
  HANDLE file = Open("C:\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD count = 0;
  ASSERT_TRUE(WriteFile(file, "0123456789", 10, &count, nullptr));
  EXPECT_EQ(count, 10u);
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, 10);

  LARGE_INTEGER distance, position;
  // Four bytes back from the end of ten is position 6, so the read below asks for 8 bytes but gets
  // only the 4 that remain.
  distance.QuadPart = -4;
  ASSERT_TRUE(SetFilePointerEx(file, distance, &position, FILE_END));
  EXPECT_EQ(position.QuadPart, 6);
  char buffer[8] = {};
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(std::string(buffer, count), "6789");
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(count, 0u) << "end of file reads nothing and succeeds";

  // SetFilePointer splits the position: the low 32 bits are the return value, and the high half
  // goes in and comes back through this variable, so position 2 leaves it at 0.
  LONG high = 0;
  EXPECT_EQ(SetFilePointer(file, 2, &high, FILE_BEGIN), 2u);
  EXPECT_EQ(high, 0);
  EXPECT_TRUE(CloseHandle(file));
  // The closed handle is used on purpose: the read must fail with an invalid-handle error rather
  // than reach the file.
  EXPECT_FALSE(ReadFile(file, buffer, 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // The file created at the top of this test still exists, so CREATE_NEW must refuse it. The two
  // opens after this one tell a missing folder from a missing file in an existing folder, which
  // have different error codes.
  EXPECT_EQ(Open("C:\\data.bin", GENERIC_WRITE, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(Open("C:\\missing\\data.bin", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(Open("C:\\missing.bin", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Opening to rewrite empties a file with contents and leaves an empty or missing one empty.
TEST(FileIo, RewritingOpensEmptyTheFile) {
  TempPrefix prefix;
  const std::string host = prefix.Host("C:\\archive.zip");
  const auto openWithStream = [] {
    FILE* stream = nullptr;
    if (fopen_s(&stream, "C:\\archive.zip", "wb") != 0) return false;
    std::fclose(stream);
    return true;
  };
  // Returns a closure that remembers the disposition, so the CreateFileA variants fit the same
  // no-argument signature as the fopen_s one and can share a table.
  const auto openWith = [](DWORD disposition) {
    return [disposition] {
      HANDLE file = Open("C:\\archive.zip", GENERIC_WRITE, 0, disposition);
      // A failed open is reported without a close, since there is no handle to release.
      if (file == INVALID_HANDLE_VALUE) return false;
      CloseHandle(file);
      return true;
    };
  };
  const struct {
    const char* label;
    std::function<bool()> open;
    bool createsMissing;
  } openers[] = {
      {"fopen_s wb", openWithStream, true},
      {"CREATE_ALWAYS", openWith(CREATE_ALWAYS), true},
      {"TRUNCATE_EXISTING", openWith(TRUNCATE_EXISTING), false},
  };
  for (const auto& opener : openers) {
    for (const char* before : {"original", ""}) {
      WriteHostFile(host, before);
      EXPECT_TRUE(opener.open()) << opener.label << " on \"" << before << "\"";
      EXPECT_EQ(ReadHostFile(host), "") << opener.label << " on \"" << before << "\"";
    }
    // Removes the file for the third state, a missing one. If the removal failed, the next open
    // would find an existing file and its result would mean nothing, so the test stops here.
    ASSERT_EQ(std::remove(host.c_str()), 0);
    EXPECT_EQ(opener.open(), opener.createsMissing) << opener.label << " on a missing file";
    // The open's result and the file's presence are checked separately: TRUNCATE_EXISTING must
    // both fail and leave no file behind.
    EXPECT_EQ(access(host.c_str(), F_OK) == 0, opener.createsMissing) << opener.label;
  }
}

// A reader that does not share writing keeps stand-in writers out until it closes.
TEST(FileIo, ReaderSharingOnlyReadsKeepsWritersOut) {
  TempPrefix prefix;
  WriteHostFile(prefix.Host("C:\\archive.zip"), "original");
  HANDLE reader = Open("C:\\archive.zip", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);

  // These writers share reading and writing themselves, so a refusal can only come from the
  // reader's share mode. The two truncating dispositions show that sharing is checked before the
  // file is emptied.
  for (DWORD disposition : {OPEN_EXISTING, CREATE_ALWAYS, TRUNCATE_EXISTING}) {
    EXPECT_EQ(Open("C:\\archive.zip", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, disposition),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << disposition;
  }
  EXPECT_EQ(ReadHostFile(prefix.Host("C:\\archive.zip")), "original") << "a refused writer truncates nothing";

  HANDLE secondReader = Open("C:\\archive.zip", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  EXPECT_NE(secondReader, INVALID_HANDLE_VALUE) << "readers share with each other";
  CloseHandle(secondReader);
  CloseHandle(reader);

  // Both readers are closed by now, so even a writer that shares nothing is let in. Any reader
  // handle left open above would make this fail.
  HANDLE writer = Open("C:\\archive.zip", GENERIC_WRITE, 0, CREATE_ALWAYS);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE);
  CloseHandle(writer);

  HANDLE sharing = Open("C:\\archive.zip", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  writer = Open("C:\\archive.zip", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE) << "a reader that shares writing lets writers in";
  CloseHandle(writer);
  CloseHandle(sharing);
}

// One open through the stand-in: CreateFileA with access and share mode, or fopen_s with a mode.
struct Opener {
  // One row of settings for OpenedFile. When streamMode is set, access, share and disposition are
  // ignored, and the rows below give them as 0.
  const char* label;
  DWORD access;
  DWORD share;
  DWORD disposition;
  const char* streamMode;  // set: fopen_s with this mode instead of CreateFileA
};

// Opens in the constructor, keeps the outcome and closes in the destructor, so the enclosing scope
// decides how long the file is held. It cannot be copied, because two copies would close the same
// handle or stream.
class OpenedFile {
 public:
  OpenedFile(const Opener& opener, const char* path) {
    if (opener.streamMode == nullptr) {
      handle_ = CreateFileA(path, opener.access, opener.share, nullptr, opener.disposition, 0, nullptr);
      opened_ = handle_ != INVALID_HANDLE_VALUE;
    } else {
      streamResult_ = fopen_s(&stream_, path, opener.streamMode);
      opened_ = streamResult_ == 0;
    }
    // Captured straight after the open, before building labels or checking other results can
    // change it. It only has a meaning when the open failed.
    lastError_ = GetLastError();
  }
  ~OpenedFile() {
    // At most one of the two members is set, depending on which way the file was opened, and
    // neither is after a failed open.
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (stream_ != nullptr) std::fclose(stream_);
  }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  bool opened() const { return opened_; }
  DWORD lastError() const { return lastError_; }
  int streamResult() const { return streamResult_; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  FILE* stream_ = nullptr;
  bool opened_ = false;
  DWORD lastError_ = 0;
  int streamResult_ = 0;
};

// Every opener keeps the share modes of every other, both ways: a newcomer is refused
// when a holder denies what it does, or does what the newcomer denies. The C runtime's
// secure fopen_s shares reading when it only reads and nothing when it writes.
TEST(FileIo, EveryOpenerKeepsShareModesBothWays) {
  const Opener holdsForReading{"CreateFileA read, shares read", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, nullptr};
  const Opener readsSharingAll{"CreateFileA read, shares all", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               OPEN_EXISTING, nullptr};
  const Opener writesSharingAll{"CreateFileA write, shares all", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                OPEN_EXISTING, nullptr};
  // Asks only to read but truncates, so a holder that shares nothing beyond reading must refuse it
  // like a writer.
  const Opener truncatesSharingAll{"CreateFileA read, truncates, shares all", GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, TRUNCATE_EXISTING, nullptr};
  // Without data access an open takes no part in the sharing check. It shares nothing, yet a
  // rewriting stream may come before or after it.
  const Opener attributesOnly{"CreateFileA no data access, shares nothing", 0, 0, OPEN_EXISTING, nullptr};
  const Opener streamReads{"fopen_s rb", 0, 0, 0, "rb"};
  const Opener streamRewrites{"fopen_s wb", 0, 0, 0, "wb"};
  const Opener streamUpdates{"fopen_s r+b", 0, 0, 0, "r+b"};
  const Opener streamAppends{"fopen_s ab", 0, 0, 0, "ab"};
  // Both directions are checked. For a stream that reads followed by a sharing writer, the holder
  // denies writing. For a reader sharing all followed by a "wb" stream, the holder permits
  // writing, but the newcomer denies the reading already under way, so it is refused as well.
  const struct {
    Opener holder;
    Opener newcomer;
    bool refused;
  } cases[] = {
      {holdsForReading, streamRewrites, true},
      {holdsForReading, streamUpdates, true},
      {holdsForReading, streamAppends, true},
      {holdsForReading, writesSharingAll, true},
      {holdsForReading, truncatesSharingAll, true},
      {holdsForReading, streamReads, false},
      {holdsForReading, holdsForReading, false},
      {streamRewrites, streamReads, true},
      {streamRewrites, readsSharingAll, true},
      {streamRewrites, writesSharingAll, true},
      {streamReads, streamReads, false},
      {streamReads, holdsForReading, false},
      {streamReads, writesSharingAll, true},
      {writesSharingAll, holdsForReading, true},
      {writesSharingAll, streamReads, true},
      {writesSharingAll, readsSharingAll, false},
      {writesSharingAll, writesSharingAll, false},
      {readsSharingAll, writesSharingAll, false},
      {readsSharingAll, streamRewrites, true},
      {attributesOnly, streamRewrites, false},
      {streamRewrites, attributesOnly, false},
  };
  for (const auto& c : cases) {
    // A new prefix for each pair keeps a rewriting opener's emptied file out of the next case. It
    // is declared before the holder, so the holder closes first at the end of the iteration.
    TempPrefix prefix;
    WriteHostFile(prefix.Host("C:\\archive.zip"), "original");
    const std::string label = std::string(c.holder.label) + " then " + c.newcomer.label;
    OpenedFile holder(c.holder, "C:\\archive.zip");
    ASSERT_TRUE(holder.opened()) << label;
    {
      OpenedFile newcomer(c.newcomer, "C:\\archive.zip");
      EXPECT_EQ(newcomer.opened(), !c.refused) << label;
      // Leaves the whole case, not just this block. An admitted newcomer has no error to check and
      // may rightly have emptied the file, as the "wb" one after the attributes-only holder does.
      if (!c.refused) continue;
      EXPECT_EQ(newcomer.lastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << label;
      // A refused stream reports twice: an errno value as the result of fopen_s, and the sharing
      // violation as the last error.
      if (c.newcomer.streamMode != nullptr) {
        EXPECT_EQ(newcomer.streamResult(), EACCES) << label;
      }
    }
    // A "wb" holder has emptied the file itself, so "original" can be expected only with the other
    // holders. The null test comes first because a string cannot be built from a null mode.
    if (c.holder.streamMode == nullptr || std::string(c.holder.streamMode) != "wb") {
      EXPECT_EQ(ReadHostFile(prefix.Host("C:\\archive.zip")), "original") << label << ": a refused open truncates nothing";
    }
  }
}

// The refusal holds across processes and ends with the holder: rewriting, deleting
// and moving the file away alike, since the holder shares no deletion either.
TEST(FileIo, ShareModesHoldAcrossProcessesUntilTheHolderCloses) {
  TempPrefix prefix;
  WriteHostFile(prefix.Host("C:\\archive.zip"), "original");
  HANDLE holder = Open("C:\\archive.zip", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  // Runs the attempt in a forked child and brings the verdict back as the exit status, 0 meaning
  // refused for sharing. The child leaves by _exit, so it runs none of the destructors or exit
  // handlers copied from the parent, which still needs the prefix.
  const auto refusedInChild = [](const std::function<bool()>& attempt) {
    const pid_t child = ::fork();
    if (child == 0) {
      // The last error is read only after a failed attempt. A failure for another reason does not
      // count as a refusal.
      const bool refused = !attempt() && GetLastError() == static_cast<DWORD>(ERROR_SHARING_VIOLATION);
      ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit status to trust, so it does not count as refused.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  // Runs only in a child, whose exit releases the stream, so a successful rewrite does not hold
  // the file against the deletion tried later.
  const auto rewrite = [] {
    FILE* stream = nullptr;
    return fopen_s(&stream, "C:\\archive.zip", "wb") == 0;
  };
  const auto deleteFile = [] { return DeleteFileA("C:\\archive.zip") != FALSE; };
  const auto moveAway = [] { return MoveFileExA("C:\\archive.zip", "C:\\moved.zip", 0) != FALSE; };
  EXPECT_TRUE(refusedInChild(rewrite)) << "another process is refused while the handle is held";
  EXPECT_TRUE(refusedInChild(deleteFile));
  EXPECT_TRUE(refusedInChild(moveAway));
  CloseHandle(holder);
  EXPECT_FALSE(refusedInChild(rewrite)) << "the refusal ends with the holder";
  EXPECT_FALSE(refusedInChild(deleteFile));
  // The helper also returns false when an attempt fails with some other error, so the file's
  // absence is what proves the deletion happened.
  EXPECT_EQ(access(prefix.Host("C:\\archive.zip").c_str(), F_OK), -1);
}

TEST(FileIo, ReadOnlyFilesRefuseWritersAndCreationAppliesAttributes) {
  TempPrefix prefix;
  HANDLE file = Open("C:\\locked.txt", GENERIC_WRITE, 0, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD count = 0;
  EXPECT_TRUE(WriteFile(file, "kept", 4, &count, nullptr)) << "the creating handle stays writable";
  CloseHandle(file);
  EXPECT_EQ(GetFileAttributesA("C:\\locked.txt"),
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));

  // CREATE_ALWAYS and TRUNCATE_EXISTING would empty the file if the read-only attribute were
  // checked too late; the content check after the loop covers that.
  for (DWORD disposition : {CREATE_ALWAYS, OPEN_EXISTING, TRUNCATE_EXISTING}) {
    EXPECT_EQ(Open("C:\\locked.txt", GENERIC_WRITE, 0, disposition), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  }
  EXPECT_EQ(ReadHostFile(prefix.Host("C:\\locked.txt")), "kept");
  HANDLE reader = Open("C:\\locked.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  CloseHandle(reader);
}

TEST(FileIo, OpenReparsePointNeverFollowsALink) {
  TempPrefix prefix;
  WriteHostFile(prefix.Host("C:\\target.txt"), "target");
  ASSERT_EQ(::symlink(prefix.Host("C:\\target.txt").c_str(), prefix.Host("C:\\link.txt").c_str()), 0);

  // CREATE_ALWAYS would empty the target if the link were followed. With this flag the open has to
  // fail instead, and the target's text must survive.
  EXPECT_EQ(Open("C:\\link.txt", GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANT_RESOLVE_FILENAME));
  EXPECT_EQ(ReadHostFile(prefix.Host("C:\\target.txt")), "target");
}

TEST(FileIo, SetsAccessAndModificationTimes) {
  TempPrefix prefix;
  HANDLE file = Open("C:\\dated.txt", GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // 2021-03-04 05:06:07.5 UTC and 2001-09-09 01:46:40 UTC as file times.
  const ULONGLONG written = 1614834367ull * 10000000 + 5000000 + 116444736000000000ull;
  const ULONGLONG accessed = 1000000000ull * 10000000 + 116444736000000000ull;
  const FILETIME writeTime{static_cast<DWORD>(written), static_cast<DWORD>(written >> 32)};
  const FILETIME accessTime{static_cast<DWORD>(accessed), static_cast<DWORD>(accessed >> 32)};
  // The order is creation, access, write. The null leaves the creation time alone.
  ASSERT_TRUE(SetFileTime(file, nullptr, &accessTime, &writeTime));
  CloseHandle(file);
  struct stat status {};
  ASSERT_EQ(::stat(prefix.Host("C:\\dated.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mtim.tv_sec, 1614834367);
  // The 5000000 extra ticks of 100 nanoseconds come back as 500000000 nanoseconds, so fractions of
  // a second must not be dropped.
  EXPECT_EQ(status.st_mtim.tv_nsec, 500000000);
  EXPECT_EQ(status.st_atim.tv_sec, 1000000000);
}

TEST(FileIo, DosTimesBecomeUtcByTheLocalZone) {
  const char* previous = std::getenv("TZ");
  // Copies the text, because setenv may invalidate what getenv returned. From here on the pointer
  // only tells whether the variable was set.
  const std::string saved = previous ? previous : "";
  const struct {
    const char* zone;
    long long expectedUnix;
  } cases[] = {
      {"UTC0", 1614834366},                    // 2021-03-04 05:06:06 local
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1614830766},  // one hour ahead of UTC in March
      {"EST5EDT,M3.2.0,M11.1.0", 1614852366},      // five hours behind
  };
  // The DOS date packs years since 1980 from bit 9, the month from bit 5 and the day below: 41 *
  // 512 + 3 * 32 + 4 = 21092.
  const WORD date = static_cast<WORD>(((2021 - 1980) << 9) | (3 << 5) | 4);
  // DOS time stores seconds in units of two, so the 3 here stands for 6 seconds and the time is
  // 05:06:06.
  const WORD time = static_cast<WORD>((5 << 11) | (6 << 5) | 3);
  for (const auto& c : cases) {
    setenv("TZ", c.zone, 1);
    tzset();
    FILETIME local{}, utc{};
    ASSERT_TRUE(DosDateTimeToFileTime(date, time, &local));
    // The first conversion only unpacks the fields; this one applies the zone. With CET, 05:06:06
    // becomes 04:06:06 UTC, 3600 seconds less than in the UTC0 case.
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
    const ULONGLONG ticks = (static_cast<ULONGLONG>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
    EXPECT_EQ(static_cast<long long>((ticks - 116444736000000000ull) / 10000000), c.expectedUnix) << c.zone;
  }
  FILETIME ignored{};
  EXPECT_FALSE(DosDateTimeToFileTime(static_cast<WORD>((41 << 9) | (13 << 5) | 1), 0, &ignored)) << "month 13";
  // A variable that was not set is removed again rather than left empty, as the two can select
  // different zones. The tzset afterwards makes the restored zone take effect for later tests.
  if (previous) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
