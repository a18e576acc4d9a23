// A failed reinstall never costs the user the product: every way a run can fail after
// the product was found in place leaves the product folder exactly as it was, and the
// user's own files survive a reinstall that succeeds.
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install_transaction_fixture.h"
#include "killed_run.h"
#include "temporary_folder_gone.h"
#include "winapi.h"

namespace {

using fixtures::ReadHostFile;
using fixtures::WriteHostFile;
using install_fixture::InstallTransactionTest;
using install_fixture::PrimaryMirrorFile;
using install_fixture::VersionAnswer;
using testing_support::SnapshotOf;
using Install = engine::Install;
using InstallStatus = engine::InstallStatus;
namespace fs = std::filesystem;

bool IsLink(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

TEST_F(InstallTransactionTest, AReinstallReplacesTheProductAndKeepsTheUsersFiles) {
  Serve("next-release");

  EXPECT_TRUE(RunInstall());

  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, 3, 4, 5, 10}));
  EXPECT_EQ(ReadHostFile(Product() + "/set.ini"), "user's settings");
  EXPECT_EQ(ReadHostFile(Product() + "/data/hw.db"), "user's hardware");
  EXPECT_EQ(ReadHostFile(Product() + "/Ovelstra.exe"), "MZ second");
  EXPECT_EQ(ReadHostFile(Product() + "/readme.txt"), "second readme");
  EXPECT_EQ(ReadHostFile(Product() + "/desktop.ini"), "[second]");
  EXPECT_EQ(ReadHostFile(Product() + "/bin/lib.dll"), "second lib");
  EXPECT_EQ(GetFileAttributesA(InProduct("desktop.ini").c_str()) & FILE_ATTRIBUTE_SYSTEM, 0u);
  EXPECT_FALSE(fs::exists(Product() + "/.install-backup"));
  EXPECT_FALSE(fs::exists(Product() + "/.install-lock"));
  EXPECT_FALSE(IsLink(InProduct("documents"))) << "links go with the old product, as the clearing did";
  EXPECT_TRUE(fs::is_directory(Product() + "/empty"));
  EXPECT_EQ(ReadHostFile(Outside() + "/letter.txt"), "the user's letter");
}

// Every cause of failure after the product was found: the product stays exactly as it was.
TEST_F(InstallTransactionTest, EveryFailureLeavesTheProductExactlyAsItWas) {
  HANDLE held = INVALID_HANDLE_VALUE;
  bool cancelWhenExtracting = false;
  Install::Instance().SetStatusCallback([&](InstallStatus status) {
    statuses_.push_back(static_cast<int>(status));
    if (cancelWhenExtracting && status == InstallStatus::Extracting) Install::Instance().RequestCancel();
  });
  const struct Cause {
    const char* label;
    const char* builtCase;
    std::function<void()> arrange;  // before the run
    std::function<void()> duringRun;  // when the running product is stopped, after every check
    std::function<void()> undo;
    std::vector<int> statuses;
    std::string error;  // a regular expression
  } causes[] = {
      {"an entry whose data fails its CRC, in the middle of the archive", "next-release-bad-crc", [] {}, [] {}, [] {},
       {1, 2, 3, -3}, "TUnzipItem error code05GetLastError\\(\\):\\d+ size \\d+ \\(previous install kept\\)"},
      {"a file held open against moving", "next-release",
       [&] {
         held = CreateFileA(InProduct("bin\\lib.dll").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr);
         ASSERT_NE(held, INVALID_HANDLE_VALUE);
       },
       [] {}, [&] { CloseHandle(held); }, {1, 2, 3, -3},
       "could not set aside bin\\\\lib\\.dllGetLastError\\(\\):32 size \\d+ \\(previous install kept\\)"},
      {"the user leaving during the extraction", "next-release", [&] { cancelWhenExtracting = true; }, [] {},
       [&] { cancelWhenExtracting = false; }, {1, 2, 3, -3}, "cancelled by user \\(previous install kept\\)"},
      {"a second installer at work on the product", "next-release",
       [&] {
         held = CreateFileA(InProduct(".install-lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            0, nullptr);
         ASSERT_NE(held, INVALID_HANDLE_VALUE);
       },
       [] {},
       [&] {
         CloseHandle(held);
         DeleteFileA(InProduct(".install-lock").c_str());
       },
       {1, -2}, "another install is running"},
  };
  for (const Cause& cause : causes) {
    SCOPED_TRACE(cause.label);
    Serve(cause.builtCase);
    Install::Instance().SetSystemSteps({[&cause](const std::string&) { cause.duringRun(); }, nullptr, nullptr});
    const std::size_t downloadsBefore = ArchiveDownloads().size();
    statuses_.clear();
    cause.arrange();

    EXPECT_FALSE(Install::Instance().Run(ProductDirectory()));

    cause.undo();
    EXPECT_EQ(statuses_, cause.statuses);
    EXPECT_TRUE(std::regex_match(InstallEndError(), std::regex(cause.error))) << InstallEndError();
    ExpectProductAsBefore();
    if (cause.statuses == std::vector<int>{1, -2}) {
      EXPECT_EQ(ArchiveDownloads().size(), downloadsBefore) << "the second installer downloads nothing";
    }
  }
}

// What only the whole archive can show is found before anything changes: each mirror
// in turn serves the refused archive, and the run ends naming the last reason.
TEST_F(InstallTransactionTest, ArchivesThatCannotBeInstalledAreRefusedBeforeAnythingChanges) {
  const struct {
    const char* label;
    const char* builtCase;
  } cases[] = {
      {"not a readable ZIP, yet signed", "truncated"},  // the next release cut in half
      {"two names Windows takes for one", "twin-names"},  // with BIN/LIB.DLL beside bin/lib.dll
      {"no main executable", "no-main-executable"},
      {"a name with a control character", "control-character"},  // bin/bell\x07.dll
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Serve(c.builtCase);
    const std::size_t downloadsBefore = ArchiveDownloads().size();

    EXPECT_FALSE(RunInstall());

    EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
    EXPECT_TRUE(InstallEndError().starts_with("archive refused: ")) << InstallEndError();
    EXPECT_EQ(ArchiveDownloads().size() - downloadsBefore, 3u) << "every mirror is asked";
    EXPECT_EQ(stops_, 0) << "the running product is left alone";
    ExpectProductAsBefore();
    EXPECT_FALSE(fs::exists(ArchiveOnDisk()));
  }
}

// A mirror serving a refused archive gives way to the next one.
TEST_F(InstallTransactionTest, ARefusedArchiveMovesOnToTheNextMirror) {
  Serve("refused-by-name");  // refused.zip, without a main executable
  Serve("next-release");
  services_->SetBehaviour(VersionAnswer(PrimaryMirrorFile("refused.zip")) + "}");

  EXPECT_TRUE(RunInstall());

  EXPECT_EQ(ArchiveDownloads(), (std::vector<std::string>{"mirror1", "mirror1", "mirror2"}));
  EXPECT_EQ(ReadHostFile(Product() + "/Ovelstra.exe"), "MZ second");
}

// Without a temporary folder the archive waits in the run's own folder inside the
// product directory; a file of the user's named like the archive is not touched.
TEST_F(InstallTransactionTest, WithoutATemporaryFolderTheUsersArchiveNamedFileStays) {
  WriteHostFile(Product() + "/ovelstra.zip", "the user's own zip");
  Serve("next-release");
  const TemporaryFolderGone noTemporaryFolder;

  EXPECT_TRUE(RunInstall());

  EXPECT_EQ(Install::Instance().archivePath(), InProduct(".install-backup\\ovelstra.zip"));
  EXPECT_EQ(ReadHostFile(Product() + "/ovelstra.zip"), "the user's own zip");
  EXPECT_FALSE(fs::exists(Product() + "/.install-backup"));
}

// A run killed in the middle of its extraction leaves a journal; the next run
// reads it before anything else and puts the earlier install back.
TEST_F(InstallTransactionTest, ARunKilledDuringTheExtractionIsUndoneByTheNextRun) {
  Serve("long-extraction");  // the next release and 5,000 parts of 2,000 random bytes
  const std::string parts = Product() + "/parts";

  ASSERT_TRUE(RunKilledMidExtraction(ProductDirectory(), parts)) << "the run ended before it was killed";
  ASSERT_TRUE(fs::exists(Product() + "/.install-backup/journal"));
  ASSERT_NE(SnapshotOf(Product()), before_);

  // The next run finds no archive anywhere, and restores before it downloads.
  services_->SetBehaviour(VersionAnswer(endpoints::PrimaryMirrorUrl()) +
                          ",\"mirror1\":{\"mode\":\"not_found\"},\"mirror2\":{\"mode\":\"not_found\"},"
                          "\"mirror3\":{\"mode\":\"not_found\"}}");
  EXPECT_FALSE(RunInstall());

  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
  ExpectProductAsBefore();
}

}  // namespace
