#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/archive_fixtures.h"
#include "engine/extract_archive.h"
#include "support/temp_prefix.h"
#include "winapi.h"

using engine::ExtractArchive;

namespace {

using fixtures::Quoted;
using fixtures::ReadHostFile;
using fixtures::RunShell;
using fixtures::RunPython;
using fixtures::TreeOf;
using fixtures::WriteHostFile;
using testing_support::TempPrefix;
using Tree = std::vector<std::string>;

constexpr char kArchive[] = "C:\\Apps\\download.zip";
constexpr char kDestination[] = "C:\\Apps\\Ovelstra";

class ExtractArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Host("C:\\Apps"));
    std::filesystem::create_directories(Host("C:\\Work"));
  }
  std::string Host(const std::string& windowsPath) const { return prefix_.Host(windowsPath); }
  std::string Work() const { return Host("C:\\Work"); }
  // Python's zipfile writes the entries of `program` (lines using `z`) into the archive.
  void MakeWithPython(const std::string& program) {
    ASSERT_EQ(RunPython(Work(), "with zipfile.ZipFile(" + Quoted(Host(kArchive)) + ", 'w') as z:\n" + program), 0);
  }
  bool Extract(std::string& errorText) { return ExtractArchive(kArchive, kDestination, errorText); }
  Tree Extracted() const { return TreeOf(Host(kDestination)); }
  // The whole prefix but the destination and the archive.
  Tree OutsideTheDestination() const {
    Tree tree;
    for (const std::string& path : TreeOf(prefix_.directory())) {
      if (!path.starts_with("drive_c/Apps/") && !path.starts_with("drive_c/Work/")) tree.push_back(path);
    }
    return tree;
  }

  TempPrefix prefix_;
};

struct stat StatusOf(const std::string& hostPath) {
  struct stat status {};
  EXPECT_EQ(::lstat(hostPath.c_str(), &status), 0) << hostPath;
  return status;
}

// Info-ZIP's archive of a tree: directory entries, files in them, an empty
// file, a read-only file; times from the extended timestamp field.
TEST_F(ExtractArchiveTest, ExtractsAnInfoZipTreeWithBytesTimesAndReadOnlyFlag) {
  const std::string tree = Work() + "/tree";
  std::filesystem::create_directories(tree + "/bin/plugins");
  std::filesystem::create_directories(tree + "/docs");
  WriteHostFile(tree + "/Ovelstra.exe", std::string(100000, 'M') + "end");
  WriteHostFile(tree + "/bin/plugins/codec.dll", "codec");
  WriteHostFile(tree + "/docs/readme.txt", "read me");
  WriteHostFile(tree + "/docs/empty.txt", "");
  ASSERT_EQ(RunShell("cd " + Quoted(tree) + " && chmod 444 docs/readme.txt && " +
                "touch -d '2019-05-06 07:08:09 UTC' Ovelstra.exe docs/readme.txt && " +
                "zip -q -r " + Quoted(Host(kArchive)) + " Ovelstra.exe bin docs"),
            0);

  std::string errorText = "unzip error 03";
  ASSERT_TRUE(Extract(errorText));
  EXPECT_EQ(errorText, "unzip error 03") << "success leaves the error text alone";
  EXPECT_EQ(Extracted(), (Tree{"Ovelstra.exe", "bin/", "bin/plugins/", "bin/plugins/codec.dll", "docs/",
                               "docs/empty.txt", "docs/readme.txt"}));
  EXPECT_EQ(ReadHostFile(Host("C:\\Apps\\Ovelstra\\Ovelstra.exe")), std::string(100000, 'M') + "end");
  EXPECT_EQ(ReadHostFile(Host("C:\\Apps\\Ovelstra\\bin\\plugins\\codec.dll")), "codec");
  EXPECT_EQ(StatusOf(Host("C:\\Apps\\Ovelstra\\Ovelstra.exe")).st_mtime, 1557126489);
  EXPECT_EQ(StatusOf(Host("C:\\Apps\\Ovelstra\\docs\\readme.txt")).st_mtime, 1557126489);
  EXPECT_NE(GetFileAttributesA("C:\\Apps\\Ovelstra\\docs\\readme.txt") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(GetFileAttributesA("C:\\Apps\\Ovelstra\\docs\\empty.txt") & FILE_ATTRIBUTE_READONLY, 0u);
}

// Python's zipfile writes no extended timestamp and no Unix mode unless told:
// DOS times are local times, DOS attribute bits are Windows attributes.
TEST_F(ExtractArchiveTest, AppliesDosTimesAndAttributes) {
  MakeWithPython(
      "  def add(name, attributes):\n"
      "    info = zipfile.ZipInfo(name, (2020, 1, 2, 3, 4, 6))\n"
      "    info.external_attr = attributes\n"
      "    z.writestr(info, name)\n"
      "  add('plain.txt', 0)\n"
      "  add('readonly.txt', 0x01)\n"
      "  add('hidden.txt', 0x02)\n"
      "  add('system.txt', 0x04)\n"
      "  add('archive.txt', 0x20)\n"
      "  add('unix-readonly.txt', 0o100444 << 16)\n"
      "  add('nested/no/dir/entries.txt', 0)\n");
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
    const std::string path = std::string(kDestination) + "\\" + c.name;
    EXPECT_EQ(GetFileAttributesA(path.c_str()), c.attributes) << c.name;
    EXPECT_EQ(StatusOf(Host(path)).st_mtime, expectedTime) << c.name;
  }
}

// Whatever an entry is called, it lands inside the destination or fails.
TEST_F(ExtractArchiveTest, NamesNeverLeadOutsideTheDestination) {
  const struct {
    const char* entryName;
    const char* landsAt;  // null: the entry fails
  } cases[] = {
      {"C:/Windows/evil.dll", "Windows/evil.dll"},
      {"c:\\\\Windows\\\\evil2.dll", "Windows/evil2.dll"},
      {"/etc/cron.d/job", "etc/cron.d/job"},
      {"\\\\\\\\server\\\\share.txt", "server/share.txt"},
      {"docs/../../../outside.txt", "outside.txt"},
      {"..\\\\..\\\\up.txt", "up.txt"},
      {"a/..\\\\b/../c.txt", "c.txt"},
      {"../escape.txt", nullptr},
      {"docs/..", nullptr},
      {"C:..\\\\drive-relative.txt", nullptr},
  };
  const Tree before = OutsideTheDestination();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entryName);
    MakeWithPython("  z.writestr(zipfile.ZipInfo('" + std::string(c.entryName) + "'), 'data')\n");
    std::string errorText;
    const bool extracted = Extract(errorText);
    if (c.landsAt) {
      EXPECT_TRUE(extracted) << errorText;
      EXPECT_EQ(ReadHostFile(Host(kDestination) + "/" + c.landsAt), "data");
    } else {
      EXPECT_FALSE(extracted);
      EXPECT_EQ(errorText, "TUnzipItem error code05");
    }
    EXPECT_EQ(OutsideTheDestination(), before);
    std::filesystem::remove_all(Host(kDestination));
  }
}

TEST_F(ExtractArchiveTest, FailuresLeaveTheirMessage) {
  const std::string archive = kArchive;
  const struct {
    const char* label;
    std::string archivePath, destination, expectedError;
  } cases[] = {
      {"empty destination", kArchive, "", "param error code:01"},
      {"empty archive path", "", kDestination, "param error code:01"},
      {"missing archive", "C:\\Apps\\none.zip", kDestination,
       "OpenZip error code 02 C:\\Apps\\none.zip Couldn't create/open file"},
      {"parent of the destination missing", kArchive, "C:\\Nowhere\\Ovelstra", "TUnzipItem error code05"},
  };
  MakeWithPython("  z.writestr('Ovelstra.exe', 'exe')\n");
  for (const auto& c : cases) {
    std::string errorText = "download error";
    EXPECT_FALSE(ExtractArchive(c.archivePath, c.destination, errorText)) << c.label;
    EXPECT_EQ(errorText, c.expectedError) << c.label;
  }
  EXPECT_FALSE(std::filesystem::exists(Host("C:\\Nowhere")));
}

TEST_F(ExtractArchiveTest, HtmlPageInPlaceOfTheArchive) {
  WriteHostFile(Host(kArchive), "<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>\n");
  std::string errorText;
  EXPECT_FALSE(Extract(errorText));
  EXPECT_EQ(errorText, "OpenZip error code 02 C:\\Apps\\download.zip Couldn't create/open file");
  EXPECT_FALSE(std::filesystem::exists(Host(kDestination)));
}

TEST_F(ExtractArchiveTest, ArchiveWithoutEntriesSucceedsAndExtractsNothing) {
  MakeWithPython("  pass\n");
  std::string errorText = "unzip error 03";
  EXPECT_TRUE(Extract(errorText));
  EXPECT_EQ(errorText, "unzip error 03");
}

// Entries before the failing one stay; nothing after it is written.
TEST_F(ExtractArchiveTest, BadEntriesStopTheExtraction) {
  const std::string tree = Work() + "/tree";
  std::filesystem::create_directories(tree);
  WriteHostFile(tree + "/first.txt", "first");
  WriteHostFile(tree + "/secret.txt", "secret");
  WriteHostFile(tree + "/last.txt", "last");
  ASSERT_EQ(RunShell("cd " + Quoted(tree) + " && zip -q " + Quoted(Work() + "/plain.zip") + " first.txt && " +
                "zip -q -P password " + Quoted(Work() + "/plain.zip") + " secret.txt && " + "zip -q " +
                Quoted(Work() + "/plain.zip") + " last.txt"),
            0);
  std::filesystem::copy_file(Work() + "/plain.zip", Host(kArchive));
  std::string errorText;
  EXPECT_FALSE(Extract(errorText)) << "encrypted entry";
  EXPECT_EQ(errorText, "TUnzipItem error code05");
  EXPECT_EQ(Extracted(), (Tree{"first.txt"}));

  // A corrupt deflate stream in the middle of an entry.
  std::filesystem::remove_all(Host(kDestination));
  MakeWithPython(
      "  z.writestr('first.txt', 'first')\n"
      "  z.writestr('broken.bin', os.urandom(1000) + b'x' * 50000, zipfile.ZIP_DEFLATED)\n"
      "  z.writestr('last.txt', 'last')\n");
  std::string bytes = ReadHostFile(Host(kArchive));
  const std::size_t data = bytes.find("broken.bin") + 10;
  for (std::size_t at = data + 600; at < data + 700; ++at) bytes[at] = '\xFF';
  WriteHostFile(Host(kArchive), bytes);
  errorText.clear();
  EXPECT_FALSE(Extract(errorText)) << "corrupt deflate stream";
  EXPECT_EQ(errorText, "TUnzipItem error code05");
  EXPECT_FALSE(std::filesystem::exists(Host("C:\\Apps\\Ovelstra\\last.txt")));
}

// Entries are inflated ahead of the one being written, so a failure in the middle of a
// long archive is the real test: the same message, every entry before it written whole,
// nothing of any entry after it. The bad entry is small (inflated in one piece) or large
// (streamed), damaged, of an unknown method, or blocked by a read-only file.
TEST_F(ExtractArchiveTest, AFailureInTheMiddleWritesNothingAfterIt) {
  constexpr int kEntries = 300, kBad = 150;
  const struct {
    const char* label;
    const char* badContent;  // Python expression
    const char* patch;       // Python statements on `data` (the archive's bytes) and `name` (the bad entry's)
    bool readOnlyInTheWay;
  } cases[] = {
      {"damaged small entry", "b'text ' * 400", "data[data.find(name) + len(name) + 6] ^= 0xFF", false},
      {"damaged streamed entry", "os.urandom(3 << 20)", "data[data.find(name) + len(name) + 200000] ^= 0xFF", false},
      {"unknown method", "b'text ' * 400",
       "data[data.find(name) - 30 + 8] = 12\n"
       "data[data.rfind(name) - 46 + 10] = 12",
       false},
      {"read-only file in the way", "b'text ' * 400", "pass", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(Host(kDestination));
    const std::string program =
        "with zipfile.ZipFile('many.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "  for i in range(" + std::to_string(kEntries) + "):\n"
        "    z.writestr('d%d/f%d.txt' % (i % 7, i), " + c.badContent + " if i == " + std::to_string(kBad) +
        " else ('entry %d ' % i) * 300)\n"
        "data = bytearray(open('many.zip', 'rb').read())\n"
        "name = b'd" + std::to_string(kBad % 7) + "/f" + std::to_string(kBad) + ".txt'\n" + c.patch + "\n"
        "open('many.zip', 'wb').write(data)\n";
    ASSERT_EQ(RunPython(Work(), program), 0);
    std::filesystem::copy_file(Work() + "/many.zip", Host(kArchive), std::filesystem::copy_options::overwrite_existing);
    const std::string badFolder = "C:\\Apps\\Ovelstra\\d" + std::to_string(kBad % 7);
    const std::string badPath = badFolder + "\\f" + std::to_string(kBad) + ".txt";
    if (c.readOnlyInTheWay) {
      std::filesystem::create_directories(Host(badFolder));
      WriteHostFile(Host(badPath), "user's");
      ASSERT_TRUE(SetFileAttributesA(badPath.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    std::string errorText;
    EXPECT_FALSE(Extract(errorText));
    EXPECT_EQ(errorText, "TUnzipItem error code05");
    for (int i = 0; i < kEntries; ++i) {
      const std::string path =
          Host("C:\\Apps\\Ovelstra\\d" + std::to_string(i % 7) + "\\f" + std::to_string(i) + ".txt");
      if (i < kBad) {
        std::string expected;
        for (int n = 0; n < 300; ++n) expected += "entry " + std::to_string(i) + " ";
        ASSERT_EQ(ReadHostFile(path), expected) << i;
      } else if (i > kBad) {
        ASSERT_FALSE(std::filesystem::exists(path)) << i;
      }
    }
    if (c.readOnlyInTheWay) {
      EXPECT_EQ(ReadHostFile(Host(badPath)), "user's");
      SetFileAttributesA(badPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
  }
}

TEST_F(ExtractArchiveTest, ReadOnlyFileInTheWayFailsTheEntry) {
  std::filesystem::create_directories(Host(kDestination));
  WriteHostFile(Host("C:\\Apps\\Ovelstra\\config.dat"), "user's");
  ASSERT_TRUE(SetFileAttributesA("C:\\Apps\\Ovelstra\\config.dat", FILE_ATTRIBUTE_READONLY));
  MakeWithPython("  z.writestr('Ovelstra.exe', 'exe')\n  z.writestr('config.dat', 'new')\n");
  std::string errorText;
  EXPECT_FALSE(Extract(errorText));
  EXPECT_EQ(errorText, "TUnzipItem error code05");
  EXPECT_EQ(ReadHostFile(Host("C:\\Apps\\Ovelstra\\Ovelstra.exe")), "exe");
  EXPECT_EQ(ReadHostFile(Host("C:\\Apps\\Ovelstra\\config.dat")), "user's");
}

// Links, symbolic or hard, are replaced, never written through; a link entry becomes a plain file.
TEST_F(ExtractArchiveTest, NeverWritesThroughALink) {
  const std::string outside = Host("C:\\Outside");
  std::filesystem::create_directories(outside);
  WriteHostFile(outside + "/victim.txt", "victim");
  std::filesystem::create_directories(Host(kDestination));
  ASSERT_EQ(::symlink((outside + "/victim.txt").c_str(), Host("C:\\Apps\\Ovelstra\\file.txt").c_str()), 0);
  ASSERT_EQ(::symlink(outside.c_str(), Host("C:\\Apps\\Ovelstra\\plugins").c_str()), 0);
  ASSERT_EQ(::link((outside + "/victim.txt").c_str(), Host("C:\\Apps\\Ovelstra\\hard.txt").c_str()), 0);
  MakeWithPython(
      "  z.writestr('file.txt', 'extracted')\n"
      "  z.writestr('hard.txt', 'extracted')\n"
      "  z.writestr('plugins/victim.txt', 'extracted')\n"
      "  link = zipfile.ZipInfo('link-entry')\n"
      "  link.create_system = 3\n"
      "  link.external_attr = 0o120777 << 16\n"
      "  z.writestr(link, '../../Outside/victim.txt')\n"
      "  z.writestr('link-entry/../victim2.txt', 'extracted')\n");
  std::string errorText;
  EXPECT_TRUE(Extract(errorText)) << errorText;
  EXPECT_EQ(ReadHostFile(outside + "/victim.txt"), "victim");
  EXPECT_EQ(TreeOf(outside), (Tree{"victim.txt"}));
  for (const char* name : {"file.txt", "hard.txt", "plugins/victim.txt", "victim2.txt"}) {
    EXPECT_TRUE(S_ISREG(StatusOf(Host(kDestination) + "/" + name).st_mode)) << name;
    EXPECT_EQ(ReadHostFile(Host(kDestination) + "/" + name), "extracted") << name;
  }
  EXPECT_TRUE(S_ISDIR(StatusOf(Host("C:\\Apps\\Ovelstra\\plugins")).st_mode));
  EXPECT_TRUE(S_ISREG(StatusOf(Host("C:\\Apps\\Ovelstra\\link-entry")).st_mode));
  EXPECT_EQ(ReadHostFile(Host("C:\\Apps\\Ovelstra\\link-entry")), "../../Outside/victim.txt");
}

// Sizes and offsets that Python writes in ZIP64 fields, with the ZIP64 end records.
TEST_F(ExtractArchiveTest, ExtractsAnArchiveWithZip64Fields) {
  ASSERT_EQ(RunPython(Work(),
                      "zipfile.ZIP64_LIMIT = 8\n"
                      "with zipfile.ZipFile(" + Quoted(Host(kArchive)) + ", 'w', zipfile.ZIP_DEFLATED) as z:\n"
                      "  with z.open('big.bin', 'w', force_zip64=True) as f:\n"
                      "    f.write(b'0123456789' * 1000)\n"
                      "  z.writestr('after.txt', 'after')\n"),
            0);
  std::string errorText;
  ASSERT_TRUE(Extract(errorText)) << errorText;
  std::string expected;
  for (int i = 0; i < 1000; ++i) expected += "0123456789";
  EXPECT_EQ(ReadHostFile(Host("C:\\Apps\\Ovelstra\\big.bin")), expected);
  EXPECT_EQ(ReadHostFile(Host("C:\\Apps\\Ovelstra\\after.txt")), "after");
}

TEST_F(ExtractArchiveTest, ExtractsThroughAHandleTheCallerHolds) {
  MakeWithPython("  z.writestr('Ovelstra.exe', 'exe')\n");
  HANDLE held = CreateFileA(kArchive, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::string errorText;
  EXPECT_TRUE(ExtractArchive(held, kArchive, kDestination, errorText)) << errorText;
  EXPECT_EQ(ReadHostFile(Host("C:\\Apps\\Ovelstra\\Ovelstra.exe")), "exe");
  DWORD read = 0;
  char signature[2];
  LARGE_INTEGER start{};
  EXPECT_TRUE(SetFilePointerEx(held, start, nullptr, FILE_BEGIN));
  EXPECT_TRUE(ReadFile(held, signature, 2, &read, nullptr)) << "the caller's handle stays open";
  EXPECT_EQ(std::string(signature, read), "PK");
  CloseHandle(held);
}

}  // namespace
