// Whole install runs against the local maker services, serving archives that the build
// made with Info-ZIP and Python's zipfile and signed with its key.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install_fixture.h"
#include "winapi.h"

namespace {

using fixtures::ReadHostFile;
using fixtures::TreeOf;
using fixtures::WriteHostFile;
using engine::Install;
using Tree = std::vector<std::string>;
using InstallExtractionTest = install_fixture::InstallFixture;
namespace fs = std::filesystem;

TEST_F(InstallExtractionTest, CompleteRunInstallsTheSignedArchive) {
  // Info-ZIP's tree: a read-only docs/readme.txt, every file written 2019-05-06 07:08:09 UTC.
  Serve("full-tree");
  fs::create_directories(Product() + "/bin/deep");
  for (const char* file : {"set.ini", "hw.db", "ovelstra.zip", "old.dll", "bin/deep/set.ini", "bin/deep/hw.db",
                           "bin/deep/ovelstra.zip", "bin/deep/old.dat"}) {
    WriteHostFile(Product() + "/" + file, std::string("user's ") + file);
  }

  EXPECT_TRUE(RunInstall());

  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, 3, 4, 5, 10}));
  EXPECT_EQ(stops_, 1);
  ASSERT_FALSE(progress_.empty());
  EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end()));
  EXPECT_GE(progress_.front(), 5);
  EXPECT_LE(progress_.back(), 85);
  EXPECT_EQ(TreeOf(Product()), (Tree{"Ovelstra.exe", "bin/", "bin/deep/", "bin/deep/hw.db", "bin/deep/ovelstra.zip",
                                     "bin/deep/set.ini", "bin/plugins/", "bin/plugins/codec.dll", "docs/",
                                     "docs/readme.txt", "hw.db", "ovelstra.zip", "set.ini"}));
  EXPECT_EQ(ReadHostFile(Product() + "/bin/deep/set.ini"), "user's bin/deep/set.ini");
  EXPECT_EQ(ReadHostFile(Product() + "/Ovelstra.exe"), "MZ main");
  EXPECT_EQ(ReadHostFile(Product() + "/bin/plugins/codec.dll"), "codec");
  for (const char* file : {"Ovelstra.exe", "docs/readme.txt", "bin/plugins/codec.dll"}) {
    const auto written = std::chrono::file_clock::to_sys(fs::last_write_time(Product() + "/" + file));
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(written.time_since_epoch()).count(), 1557126489)
        << file;
  }
  EXPECT_NE(GetFileAttributesA(InProduct("docs\\readme.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(GetFileAttributesA(InProduct("Ovelstra.exe").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_FALSE(fs::exists(ArchiveOnDisk()));
  EXPECT_EQ(InstallEndError(), "success");
  const auto signatureRequests = services_->RequestsTo("mirror1");
  EXPECT_TRUE(std::any_of(signatureRequests.begin(), signatureRequests.end(),
                          [](const auto& request) { return request.path == "/products/ovelstra.zip.minisig"; }));
}

// The registration records what was installed: the version its verified signature names,
// newer here than the installer's own.
TEST_F(InstallExtractionTest, TheRegistrationGetsTheVersionTheSignatureNames) {
  Serve("newer-version");  // signed as 9.3.1
  std::string registered;
  Install::Instance().SetSystemSteps(
      {nullptr, nullptr, [&registered](const std::string& version) { registered = version; }});

  EXPECT_TRUE(RunInstall());

  EXPECT_EQ(registered, "9.3.1");
}

// Names that point elsewhere land inside the product directory.
TEST_F(InstallExtractionTest, ForeignNamesLandInsideTheProductDirectory) {
  // C:\\Ovelstra.exe, /etc/evil.conf and lib/../../../Windows/evil.dll.
  Serve("foreign-names");
  EXPECT_TRUE(RunInstall());
  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, 3, 4, 5, 10}));
  EXPECT_EQ(TreeOf(Product()), (Tree{"Ovelstra.exe", "Windows/", "Windows/evil.dll", "etc/", "etc/evil.conf"}));
  EXPECT_FALSE(fs::exists(folders_.Host("C:\\Windows\\evil.dll")));
}

// A refused archive ends the run before anything on the machine changes.
TEST_F(InstallExtractionTest, RefusedArchivesLeaveTheProductDirectoryAlone) {
  // The archives hold Ovelstra.exe "MZ new".
  const struct {
    const char* label;
    const char* builtCase;
    const char* error;
  } cases[] = {
      {"tampered archive", "tampered", "archive altered"},
      {"another key's signature", "another-key", "signed by another key"},
      {"no signature", "unsigned", "signature missing"},
      {"malformed signature", "malformed-signature", "signature malformed"},
      {"older release, signed by the maker", "older-release", "older version 9.2.100"},
      {"legacy signature form", "legacy-signature", "signature form not accepted"},
  };
  fs::create_directories(Product() + "/sub");
  for (const char* file : {"Ovelstra.exe", "user.txt", "sub/old.dll"}) WriteHostFile(Product() + "/" + file, "before");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Serve(c.builtCase);

    EXPECT_FALSE(RunInstall());

    EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
    EXPECT_EQ(InstallEndError(), std::string("archive not authentic: ") + c.error);
    EXPECT_EQ(stops_, 0) << "the running product is left alone";
    EXPECT_EQ(TreeOf(Product()), (Tree{"Ovelstra.exe", "sub/", "sub/old.dll", "user.txt"}));
    EXPECT_EQ(ReadHostFile(Product() + "/Ovelstra.exe"), "before");
    EXPECT_FALSE(fs::exists(ArchiveOnDisk())) << "the download failure ending removes the archive";
  }
}

// What only inflating can show ends in the extraction failure even when the main
// executable had already been written, and a fresh install leaves nothing behind.
TEST_F(InstallExtractionTest, AnEntryThatFailsToInflateEndsTheRunAndLeavesNothing) {
  // Ovelstra.exe, then broken.bin with 100 bytes of its deflated data overwritten.
  Serve("inflate-failure");
  const std::uintmax_t size = fs::file_size(Served());

  EXPECT_FALSE(RunInstall());

  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, 3, -3}));
  EXPECT_TRUE(std::regex_match(InstallEndError(), std::regex("TUnzipItem error code05GetLastError\\(\\):\\d+ size " +
                                                             std::to_string(size))))
      << InstallEndError();
  EXPECT_EQ(TreeOf(Product()), Tree{});
  EXPECT_FALSE(fs::exists(ArchiveOnDisk())) << "the extraction failure ending deletes the archive";
}

// Entries the extraction could not write are found before anything changes.
TEST_F(InstallExtractionTest, EntriesThatCouldNotBeWrittenAreRefusedBeforehand) {
  const struct {
    const char* label;
    const char* builtCase;
    const char* error;
  } cases[] = {
      // Info-ZIP's: Ovelstra.exe, and secret.txt encrypted with a password.
      {"encrypted entry", "encrypted-entry", "archive refused: encrypted entry secret.txt"},
      {"name leading outside", "name-outside", "archive refused: name leads outside ../escape.txt"},
  };
  WriteHostFile(Product() + "/Ovelstra.exe", "before");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Serve(c.builtCase);

    EXPECT_FALSE(RunInstall());

    EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
    EXPECT_EQ(InstallEndError(), c.error);
    EXPECT_EQ(TreeOf(Product()), Tree{"Ovelstra.exe"});
    EXPECT_EQ(ReadHostFile(Product() + "/Ovelstra.exe"), "before");
  }
}

// The product holds a read-only file: installing it again over itself repairs and updates it.
TEST_F(InstallExtractionTest, ReinstallingOverAReadOnlyFileWorks) {
  for (const char* content : {"first", "second"}) {
    SCOPED_TRACE(content);
    Serve(std::string("read-only-") + content);  // Info-ZIP's, license.txt read-only

    EXPECT_TRUE(RunInstall());

    EXPECT_EQ(statuses_, (std::vector<int>{1, 2, 3, 4, 5, 10}));
    EXPECT_EQ(ReadHostFile(Product() + "/license.txt"), content);
    EXPECT_NE(GetFileAttributesA(InProduct("license.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  }
}

}  // namespace
