// Whole install runs against the local maker services, with archives made by
// Info-ZIP and Python's zipfile and signed by minisign.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install_fixture.h"
#include "product/product_constants.h"

namespace {

using engine::Install;
using engine::InstallStatus;
using fixtures::MakeSigningKey;
using fixtures::Quoted;
using fixtures::ReadHostFile;
using fixtures::RunShell;
using fixtures::TreeOf;
using fixtures::WriteHostFile;
using install_fixture::kProductDirectory;
using testing_support::JsonString;
using testing_support::LocalServices;
using testing_support::TempDirectory;
using Tree = std::vector<std::string>;
using InstallExtractionTest = install_fixture::InstallFixture;
namespace fs = std::filesystem;

TEST_F(InstallExtractionTest, CompleteRunInstallsTheSignedArchive) {
  ServeInfoZipArchive(
      "mkdir -p bin/plugins docs && printf 'MZ main' > Ovelstra.exe && printf codec > bin/plugins/codec.dll && "
      "printf 'read me' > docs/readme.txt && chmod 444 docs/readme.txt && "
      "touch -d '2019-05-06 07:08:09 UTC' Ovelstra.exe docs/readme.txt bin/plugins/codec.dll && "
      "zip -q -r \"$ARCHIVE\" .");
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
    struct stat status {};
    ASSERT_EQ(::stat((Product() + "/" + file).c_str(), &status), 0);
    EXPECT_EQ(status.st_mtime, 1557126489) << file;
  }
  EXPECT_NE(GetFileAttributesA("C:\\Apps\\Ovelstra\\docs\\readme.txt") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(GetFileAttributesA("C:\\Apps\\Ovelstra\\Ovelstra.exe") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_FALSE(fs::exists(ArchiveOnDisk()));
  EXPECT_EQ(InstallEndError(), "success");
  const auto signatureRequests = services_->RequestsTo("mirror1");
  EXPECT_TRUE(std::any_of(signatureRequests.begin(), signatureRequests.end(),
                          [](const auto& request) { return request.path == "/products/ovelstra.zip.minisig"; }));
}

// The registration records what was installed: the version its verified signature names,
// newer here than the installer's own.
TEST_F(InstallExtractionTest, TheRegistrationGetsTheVersionTheSignatureNames) {
  ServeInfoZipArchive("printf 'MZ main' > Ovelstra.exe && zip -q \"$ARCHIVE\" Ovelstra.exe");
  fixtures::Sign(Served(), LocalServices::TrustDirectory() + "/signing.sec",
                 "product=ovelstra version=9.3.1 file=ovelstra.zip");
  std::string registered;
  Install::Instance().SetSystemSteps(
      {nullptr, nullptr, [&registered](const std::string& version) { registered = version; }});

  EXPECT_TRUE(RunInstall());

  EXPECT_EQ(registered, "9.3.1");
}

// Names that point elsewhere land inside the product directory.
TEST_F(InstallExtractionTest, ForeignNamesLandInsideTheProductDirectory) {
  ServePythonArchive(
      "  z.writestr('C:\\\\Ovelstra.exe', 'MZ main')\n"
      "  z.writestr('/etc/evil.conf', 'evil')\n"
      "  z.writestr('lib/../../../Windows/evil.dll', 'evil')\n");
  EXPECT_TRUE(RunInstall());
  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, 3, 4, 5, 10}));
  EXPECT_EQ(TreeOf(Product()), (Tree{"Ovelstra.exe", "Windows/", "Windows/evil.dll", "etc/", "etc/evil.conf"}));
  EXPECT_FALSE(fs::exists(prefix_.Host("C:\\Windows\\evil.dll")));
}

// A refused archive ends the run before anything on the machine changes.
TEST_F(InstallExtractionTest, RefusedArchivesLeaveTheProductDirectoryAlone) {
  TempDirectory otherKey;
  MakeSigningKey(otherKey.path(), "other");
  const std::string localKey = Quoted(LocalServices::TrustDirectory() + "/signing.sec");
  const struct {
    const char* label;
    std::string behaviour;  // for the mirrors, empty for the defaults
    std::string change;     // shell commands run in the files folder after signing
    const char* error;
  } cases[] = {
      {"tampered archive", "", "printf x >> ovelstra.zip", "archive altered"},
      {"another key's signature", "",
       "minisign -S -s " + Quoted(otherKey.path() + "/other.sec") + " -m ovelstra.zip >/dev/null",
       "signed by another key"},
      {"no signature", "", "rm ovelstra.zip.minisig", "signature missing"},
      {"malformed signature", "", "printf 'untrusted comment: x\\nnot base64\\n' > ovelstra.zip.minisig",
       "signature malformed"},
      {"older release, signed by the maker", "",
       "minisign -S -s " + localKey + " -m ovelstra.zip >/dev/null " +
           "-t 'product=ovelstra version=9.2.100 file=ovelstra.zip'",
       "older version 9.2.100"},
      {"legacy signature form", "",
       "minisign -S -l -s " + localKey + " -m ovelstra.zip >/dev/null " +
           "-t 'product=ovelstra version=9.2.190 file=ovelstra.zip'",
       "signature form not accepted"},
  };
  fs::create_directories(Product() + "/sub");
  for (const char* file : {"Ovelstra.exe", "user.txt", "sub/old.dll"}) WriteHostFile(Product() + "/" + file, "before");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    services_->SetBehaviour("{\"version\":{\"mode\":\"answer\",\"body\":" +
                            JsonString("{\"code\":0,\"durl\":\"" + endpoints::kPrimaryMirrorUrl + "\"}") + "}" +
                            (c.behaviour.empty() ? "" : "," + c.behaviour) + "}");
    ServeInfoZipArchive("printf 'MZ new' > Ovelstra.exe && zip -q \"$ARCHIVE\" Ovelstra.exe");
    ASSERT_EQ(RunShell("cd " + Quoted(services_->filesDirectory()) + " && " + c.change), 0);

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
  ServePythonArchive(
      "  z.writestr('Ovelstra.exe', 'MZ main')\n"
      "  z.writestr('broken.bin', os.urandom(3000) + b'x' * 50000, zipfile.ZIP_DEFLATED)\n"
      "data = bytearray(open(archive, 'rb').read())\n"
      "at = data.find(b'broken.bin') + 600\n"
      "data[at:at + 100] = b'\\xff' * 100\n"
      "open(archive, 'wb').write(data)\n");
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
    bool python;
    std::string archive;
    const char* error;
  } cases[] = {
      {"encrypted entry", false,
       "printf 'MZ main' > Ovelstra.exe && printf s > secret.txt && zip -q \"$ARCHIVE\" Ovelstra.exe && "
       "zip -q -P pw \"$ARCHIVE\" secret.txt",
       "archive refused: encrypted entry secret.txt"},
      {"name leading outside", true, "  z.writestr('Ovelstra.exe', 'MZ main')\n  z.writestr('../escape.txt', 'x')\n",
       "archive refused: name leads outside ../escape.txt"},
  };
  WriteHostFile(Product() + "/Ovelstra.exe", "before");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.python) {
      ServePythonArchive(c.archive);
    } else {
      ServeInfoZipArchive(c.archive);
    }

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
    ServeInfoZipArchive(std::string("printf 'MZ main' > Ovelstra.exe && printf ") + content +
                        " > license.txt && chmod 444 license.txt && zip -q \"$ARCHIVE\" Ovelstra.exe license.txt");

    EXPECT_TRUE(RunInstall());

    EXPECT_EQ(statuses_, (std::vector<int>{1, 2, 3, 4, 5, 10}));
    EXPECT_EQ(ReadHostFile(Product() + "/license.txt"), content);
    EXPECT_NE(GetFileAttributesA("C:\\Apps\\Ovelstra\\license.txt") & FILE_ATTRIBUTE_READONLY, 0u);
  }
}

// The product directory on a volume of its own, a 128 MiB tmpfs, with the build's
// 64 MiB reserve: archives of zeros declare more than they weigh.
class SmallVolumeInstallTest : public InstallExtractionTest {
 protected:
  static constexpr std::size_t kMiB = 1 << 20;

  void SetUp() override {
    const std::string apps = prefix_.Host("C:\\Apps");
    fs::create_directories(apps);
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs volume needs root";
    if (::mount("ovelstra-test", apps.c_str(), "tmpfs", 0, "size=128m") != 0) {
      GTEST_SKIP() << "mounting a tmpfs at " << apps << " failed: " << std::strerror(errno);
    }
    mounted_ = apps;
    InstallExtractionTest::SetUp();
  }
  void TearDown() override {
    InstallExtractionTest::TearDown();
    if (!mounted_.empty()) ::umount2(mounted_.c_str(), MNT_DETACH);
  }

  std::string mounted_;
};

// Refused before the product is stopped or touched when what the files take, plus the
// reserve, is more than the volume's free space: the old files stay until the new ones are
// in, so what the clearing would free does not count.
TEST_F(SmallVolumeInstallTest, WhatTheFilesTakeMustFitBesideTheOldProduct) {
  struct ProductFile {
    const char* name;
    std::size_t mebibytes;
    DWORD attributes;
  };
  const struct {
    const char* label;
    std::vector<ProductFile> previous;
    std::size_t unpackedMebibytes;
    bool fits;
  } cases[] = {
      {"larger than the volume", {{"Ovelstra.exe", 0, 0}, {"old.dll", 1, 0}}, 80, false},
      {"fits beside the old product", {{"Ovelstra.exe", 0, 0}, {"old.bin", 10, 0}}, 40, true},
      {"would fit only once the old product is gone", {{"Ovelstra.exe", 0, 0}, {"old.bin", 40, 0}}, 40, false},
      {"spared and system files free nothing",
       {{"Ovelstra.exe", 0, 0}, {"set.ini", 20, 0}, {"sys.dat", 20, FILE_ATTRIBUTE_SYSTEM}},
       40,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(Product());
    fs::create_directories(Product());
    Tree before;
    for (const ProductFile& file : c.previous) {
      WriteHostFile(Product() + "/" + file.name, "before" + std::string(file.mebibytes * kMiB, 'o'));
      if (file.attributes) {
        ASSERT_TRUE(SetFileAttributesA((std::string(kProductDirectory) + "\\" + file.name).c_str(), file.attributes));
      }
      before.push_back(file.name);
    }
    std::sort(before.begin(), before.end());
    ServePythonArchive("  z.writestr('Ovelstra.exe', 'MZ new')\n  z.writestr('data/zeros.bin', bytes(" +
                       std::to_string(c.unpackedMebibytes * kMiB) + "), zipfile.ZIP_DEFLATED)\n");

    EXPECT_EQ(RunInstall(), c.fits);

    if (c.fits) {
      EXPECT_EQ(statuses_, (std::vector<int>{1, 2, 3, 4, 5, 10}));
      EXPECT_EQ(fs::file_size(Product() + "/data/zeros.bin"), c.unpackedMebibytes * kMiB);
      continue;
    }
    EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
    EXPECT_EQ(InstallEndError(), "not enough disk space");
    EXPECT_EQ(stops_, 0) << "the running product is left alone";
    EXPECT_EQ(TreeOf(Product()), before);
    EXPECT_EQ(ReadHostFile(Product() + "/Ovelstra.exe"), "before");
  }
}

}  // namespace
