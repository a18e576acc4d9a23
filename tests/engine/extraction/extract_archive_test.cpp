#include <ctime>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "extract_archive_fixture.h"
#include "winapi.h"

using engine::ExtractArchive;

namespace {

using fixtures::ReadHostFile;
using fixtures::WriteHostFile;

// The write time of the file a Windows path names, in seconds since 1970.
long long WriteTimeOf(const std::string& windowsPath) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(windowsPath.c_str(), &found);
  EXPECT_NE(search, INVALID_HANDLE_VALUE) << windowsPath;
  if (search == INVALID_HANDLE_VALUE) return -1;
  FindClose(search);
  const unsigned long long ticks =
      (static_cast<unsigned long long>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
  constexpr unsigned long long kTicksFrom1601To1970 = 116444736000000000ULL;
  return static_cast<long long>((ticks - kTicksFrom1601To1970) / 10000000ULL);
}

// A file of its own, neither a folder nor a link.
bool IsPlainFile(const std::string& windowsPath) {
  const DWORD attributes = GetFileAttributesA(windowsPath.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

std::string Hex(const std::string& text) {
  std::ostringstream hex;
  for (unsigned char c : text) hex << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(c);
  return hex.str();
}

// Info-ZIP's archive of a tree: directory entries, files in them, an empty
// file, a read-only file; times from the extended timestamp field.
TEST_F(ExtractArchiveTest, ExtractsAnInfoZipTreeWithBytesTimesAndReadOnlyFlag) {
  UseArchive("infozip tree");

  std::string errorText = "unzip error 03";
  ASSERT_TRUE(Extract(errorText));
  EXPECT_EQ(errorText, "unzip error 03") << "success leaves the error text alone";
  EXPECT_EQ(ExtractedTree(), (Tree{"Ovelstra.exe", "bin/", "bin/plugins/", "bin/plugins/codec.dll", "docs/",
                                   "docs/empty.txt", "docs/readme.txt"}));
  EXPECT_EQ(ReadHostFile(Host(Extracted("Ovelstra.exe"))), std::string(100000, 'M') + "end");
  EXPECT_EQ(ReadHostFile(Host(Extracted("bin\\plugins\\codec.dll"))), "codec");
  EXPECT_EQ(WriteTimeOf(Extracted("Ovelstra.exe")), 1557126489);
  EXPECT_EQ(WriteTimeOf(Extracted("docs\\readme.txt")), 1557126489);
  EXPECT_NE(GetFileAttributesA(Extracted("docs\\readme.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(GetFileAttributesA(Extracted("docs\\empty.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

// Python's zipfile writes no extended timestamp and no Unix mode unless told:
// DOS times are local times, DOS attribute bits are Windows attributes.
TEST_F(ExtractArchiveTest, AppliesDosTimesAndAttributes) {
  UseArchive("dos times and attributes");
  std::string errorText;
  ASSERT_TRUE(Extract(errorText)) << errorText;

  const struct {
    const char* name;
    DWORD attributes;
  } cases[] = {
      {"plain.txt", FILE_ATTRIBUTE_NORMAL},
      {"readonly.txt", FILE_ATTRIBUTE_READONLY},
      {"hidden.txt", FILE_ATTRIBUTE_HIDDEN},
      {"system.txt", FILE_ATTRIBUTE_SYSTEM},
      {"archive.txt", FILE_ATTRIBUTE_ARCHIVE},
      {"unix-readonly.txt", FILE_ATTRIBUTE_READONLY},
      {"nested\\no\\dir\\entries.txt", FILE_ATTRIBUTE_NORMAL},
  };
  tm local{};
  local.tm_year = 120, local.tm_mon = 0, local.tm_mday = 2, local.tm_hour = 3, local.tm_min = 4, local.tm_sec = 6;
  local.tm_isdst = -1;
  const time_t expectedTime = std::mktime(&local);
  for (const auto& c : cases) {
    EXPECT_EQ(GetFileAttributesA(Extracted(c.name).c_str()), AttributesOfANewFile(c.attributes)) << c.name;
    EXPECT_EQ(WriteTimeOf(Extracted(c.name)), expectedTime) << c.name;
  }
}

// Whatever an entry is called, it lands inside the destination or fails.
TEST_F(ExtractArchiveTest, NamesNeverLeadOutsideTheDestination) {
  const struct {
    const char* entryName;
    const char* landsAt;  // null: the entry fails
  } cases[] = {
      {"C:/Windows/evil.dll", "Windows/evil.dll"},
      {"c:\\Windows\\evil2.dll", "Windows/evil2.dll"},
      {"/etc/cron.d/job", "etc/cron.d/job"},
      {"\\\\server\\share.txt", "server/share.txt"},
      {"docs/../../../outside.txt", "outside.txt"},
      {"..\\..\\up.txt", "up.txt"},
      {"a/..\\b/../c.txt", "c.txt"},
      {"../escape.txt", nullptr},
      {"docs/..", nullptr},
      {"C:..\\drive-relative.txt", nullptr},
  };
  const Tree before = OutsideTheDestination();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entryName);
    UseArchive("name " + Hex(c.entryName));
    std::string errorText;
    const bool extracted = Extract(errorText);
    if (c.landsAt) {
      EXPECT_TRUE(extracted) << errorText;
      EXPECT_EQ(ReadHostFile(Host(Destination()) + "/" + c.landsAt), "data");
    } else {
      EXPECT_FALSE(extracted);
      EXPECT_EQ(errorText, "TUnzipItem error code05");
    }
    EXPECT_EQ(OutsideTheDestination(), before);
    std::filesystem::remove_all(Host(Destination()));
  }
  // Where the drive-absolute names would have led, beyond the test's own folders on Windows.
  for (const char* path : {"C:\\Windows\\evil.dll", "C:\\Windows\\evil2.dll", "C:\\etc\\cron.d\\job"}) {
    EXPECT_EQ(GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES) << path;
  }
}

TEST_F(ExtractArchiveTest, FailuresLeaveTheirMessage) {
  const std::string missing = Windows("Apps\\none.zip");
  const struct {
    const char* label;
    std::string archivePath, destination, expectedError;
  } cases[] = {
      {"empty destination", Archive(), "", "param error code:01"},
      {"empty archive path", "", Destination(), "param error code:01"},
      {"missing archive", missing, Destination(), "OpenZip error code 02 " + missing + " Couldn't create/open file"},
      {"parent of the destination missing", Archive(), Windows("Nowhere\\Ovelstra"), "TUnzipItem error code05"},
  };
  UseArchive("one entry");
  for (const auto& c : cases) {
    std::string errorText = "download error";
    EXPECT_FALSE(ExtractArchive(c.archivePath, c.destination, errorText)) << c.label;
    EXPECT_EQ(errorText, c.expectedError) << c.label;
  }
  EXPECT_FALSE(std::filesystem::exists(Host(Windows("Nowhere"))));
}

TEST_F(ExtractArchiveTest, HtmlPageInPlaceOfTheArchive) {
  WriteHostFile(Host(Archive()), "<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>\n");
  std::string errorText;
  EXPECT_FALSE(Extract(errorText));
  EXPECT_EQ(errorText, "OpenZip error code 02 " + Archive() + " Couldn't create/open file");
  EXPECT_FALSE(std::filesystem::exists(Host(Destination())));
}

TEST_F(ExtractArchiveTest, ArchiveWithoutEntriesSucceedsAndExtractsNothing) {
  UseArchive("no entries");
  std::string errorText = "unzip error 03";
  EXPECT_TRUE(Extract(errorText));
  EXPECT_EQ(errorText, "unzip error 03");
}

// Entries before the failing one stay; nothing after it is written.
TEST_F(ExtractArchiveTest, BadEntriesStopTheExtraction) {
  UseArchive("encrypted in the middle");
  std::string errorText;
  EXPECT_FALSE(Extract(errorText)) << "encrypted entry";
  EXPECT_EQ(errorText, "TUnzipItem error code05");
  EXPECT_EQ(ExtractedTree(), (Tree{"first.txt"}));

  std::filesystem::remove_all(Host(Destination()));
  UseArchive("corrupt deflate");
  errorText.clear();
  EXPECT_FALSE(Extract(errorText)) << "corrupt deflate stream";
  EXPECT_EQ(errorText, "TUnzipItem error code05");
  EXPECT_FALSE(std::filesystem::exists(Host(Extracted("last.txt"))));
}

// Whether this system refuses to open a read-only file for writing, tried on `windowsPath`.
// Wine run as root does not: Unix permissions do not bind root, and Wine keeps read-only there.
bool ReadOnlyRefusesWriting(const std::string& windowsPath) {
  const HANDLE made = CreateFileA(windowsPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  EXPECT_NE(made, INVALID_HANDLE_VALUE) << windowsPath;
  CloseHandle(made);
  SetFileAttributesA(windowsPath.c_str(), FILE_ATTRIBUTE_READONLY);
  const HANDLE opened = CreateFileA(windowsPath.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
  SetFileAttributesA(windowsPath.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(windowsPath.c_str());
  return opened == INVALID_HANDLE_VALUE;
}

constexpr char kReadOnlyNotBinding[] =
    "this system lets a read-only file be opened for writing (Wine run as root), so nothing can be in the way";

// Entries are inflated ahead of the one being written, so a failure in the middle of a
// long archive is the real test: the same message, every entry before it written whole,
// nothing of any entry after it. The bad entry is small (inflated in one piece) or large
// (streamed), damaged, of an unknown method, or blocked by a read-only file.
class AFailureInTheMiddle : public ExtractArchiveTest {
 protected:
  static constexpr int kEntries = 300, kBad = 150;  // as make_extraction_fixtures.py makes them

  std::string BadFolder() const { return Extracted("d" + std::to_string(kBad % 7)); }
  std::string BadPath() const { return BadFolder() + "\\f" + std::to_string(kBad) + ".txt"; }

  // Extracts the archive made for `label` and finds it stopped at the bad entry.
  void ExpectNothingAfterTheBadEntry(const std::string& label) {
    UseArchive("many " + label);
    std::string errorText;
    EXPECT_FALSE(Extract(errorText));
    EXPECT_EQ(errorText, "TUnzipItem error code05");
    for (int i = 0; i < kEntries; ++i) {
      const std::string path = Host(Extracted("d" + std::to_string(i % 7) + "\\f" + std::to_string(i) + ".txt"));
      if (i < kBad) {
        std::string expected;
        for (int n = 0; n < 300; ++n) expected += "entry " + std::to_string(i) + " ";
        ASSERT_EQ(ReadHostFile(path), expected) << i;
      } else if (i > kBad) {
        ASSERT_FALSE(std::filesystem::exists(path)) << i;
      }
    }
  }
};

TEST_F(AFailureInTheMiddle, OfADamagedOrUnknownEntryWritesNothingAfterIt) {
  for (const char* label : {"damaged small entry", "damaged streamed entry", "unknown method"}) {
    SCOPED_TRACE(label);
    std::filesystem::remove_all(Host(Destination()));
    ExpectNothingAfterTheBadEntry(label);
  }
}

TEST_F(AFailureInTheMiddle, AtAReadOnlyFileWritesNothingAfterIt) {
  if (!ReadOnlyRefusesWriting(Windows("probe.txt"))) GTEST_SKIP() << kReadOnlyNotBinding;
  std::filesystem::create_directories(Host(BadFolder()));
  WriteHostFile(Host(BadPath()), "user's");
  ASSERT_TRUE(SetFileAttributesA(BadPath().c_str(), FILE_ATTRIBUTE_READONLY));
  ExpectNothingAfterTheBadEntry("read-only file in the way");
  EXPECT_EQ(ReadHostFile(Host(BadPath())), "user's");
}

TEST_F(ExtractArchiveTest, ReadOnlyFileInTheWayFailsTheEntry) {
  if (!ReadOnlyRefusesWriting(Windows("probe.txt"))) GTEST_SKIP() << kReadOnlyNotBinding;
  std::filesystem::create_directories(Host(Destination()));
  WriteHostFile(Host(Extracted("config.dat")), "user's");
  ASSERT_TRUE(SetFileAttributesA(Extracted("config.dat").c_str(), FILE_ATTRIBUTE_READONLY));
  UseArchive("config in the way");
  std::string errorText;
  EXPECT_FALSE(Extract(errorText));
  EXPECT_EQ(errorText, "TUnzipItem error code05");
  EXPECT_EQ(ReadHostFile(Host(Extracted("Ovelstra.exe"))), "exe");
  EXPECT_EQ(ReadHostFile(Host(Extracted("config.dat"))), "user's");
}

// A hard link is replaced, never written through; an entry Unix would make a symbolic link
// becomes a plain file. (Symbolic links in the way: extract_archive_link_test.cpp.)
TEST_F(ExtractArchiveTest, NeverWritesThroughAHardLinkNorMakesALink) {
  const std::string outside = Host(Windows("Outside"));
  std::filesystem::create_directories(outside);
  WriteHostFile(outside + "/victim.txt", "victim");
  std::filesystem::create_directories(Host(Destination()));
  std::filesystem::create_hard_link(outside + "/victim.txt", Host(Extracted("hard.txt")));
  UseArchive("links");
  std::string errorText;
  EXPECT_TRUE(Extract(errorText)) << errorText;
  EXPECT_EQ(ReadHostFile(outside + "/victim.txt"), "victim");
  EXPECT_EQ(fixtures::TreeOf(outside), (Tree{"victim.txt"}));
  for (const char* name : {"file.txt", "hard.txt", "plugins\\victim.txt", "victim2.txt", "link-entry"}) {
    EXPECT_TRUE(IsPlainFile(Extracted(name))) << name;
  }
  for (const char* name : {"file.txt", "hard.txt", "plugins\\victim.txt", "victim2.txt"}) {
    EXPECT_EQ(ReadHostFile(Host(Extracted(name))), "extracted") << name;
  }
  EXPECT_EQ(ReadHostFile(Host(Extracted("link-entry"))), "../../Outside/victim.txt");
}

// Sizes and offsets that Python writes in ZIP64 fields, with the ZIP64 end records.
TEST_F(ExtractArchiveTest, ExtractsAnArchiveWithZip64Fields) {
  UseArchive("zip64");
  std::string errorText;
  ASSERT_TRUE(Extract(errorText)) << errorText;
  std::string expected;
  for (int i = 0; i < 1000; ++i) expected += "0123456789";
  EXPECT_EQ(ReadHostFile(Host(Extracted("big.bin"))), expected);
  EXPECT_EQ(ReadHostFile(Host(Extracted("after.txt"))), "after");
}

TEST_F(ExtractArchiveTest, ExtractsThroughAHandleTheCallerHolds) {
  UseArchive("one entry");
  HANDLE held = CreateFileA(Archive().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::string errorText;
  EXPECT_TRUE(ExtractArchive(held, Archive(), Destination(), errorText)) << errorText;
  EXPECT_EQ(ReadHostFile(Host(Extracted("Ovelstra.exe"))), "exe");
  DWORD read = 0;
  char signature[2];
  LARGE_INTEGER start{};
  EXPECT_TRUE(SetFilePointerEx(held, start, nullptr, FILE_BEGIN));
  EXPECT_TRUE(ReadFile(held, signature, 2, &read, nullptr)) << "the caller's handle stays open";
  EXPECT_EQ(std::string(signature, read), "PK");
  CloseHandle(held);
}

}  // namespace
