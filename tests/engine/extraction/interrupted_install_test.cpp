// What a run killed at any point of its transaction leaves, built directly on disk phase
// by phase, and what the next run's recovery makes of it: without a commit mark the
// earlier install comes back exactly; with one the new install stays and the backup goes.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "interrupted_install_fixture.h"
#include "product_backup.h"

namespace {

using engine::ProductBackup;
using fixtures::ReadHostFile;
using fixtures::WriteHostFile;
using testing_support::SnapshotOf;
namespace fs = std::filesystem;

TEST_P(InterruptedInstallTest, WithoutACommitMarkTheEarlierInstallComesBack) {
  const Phase phases[] = {
      {"journal written, nothing moved yet", 0, 0, false, false},
      {"half of the earlier install set aside", 2, 0, false, false},
      {"all set aside, extraction not begun", 4, 0, false, false},
      {"extraction half done", 4, 3, false, false},
      {"extraction done, no commit mark yet", 4, 5, false, false},
  };
  for (const Phase& phase : phases) {
    SCOPED_TRACE(phase.label);
    Build(phase);

    EXPECT_TRUE(ProductBackup::RecoverInterrupted(ProductDirectory()));

    EXPECT_EQ(SnapshotOf(Product()), before_);
  }
}

TEST_P(InterruptedInstallTest, WithACommitMarkTheNewInstallStaysAndTheBackupGoes) {
  for (const Phase& phase : {Phase{"committed", 4, 5, true, false},
                             Phase{"committed, the backup's deletion begun", 4, 5, true, true}}) {
    SCOPED_TRACE(phase.label);
    MakeProduct();
    Build(phase);

    EXPECT_TRUE(ProductBackup::RecoverInterrupted(ProductDirectory()));

    EXPECT_FALSE(fs::exists(Backup()));
    EXPECT_EQ(ReadHostFile(Product() + "/bin/new.dll"), "new bin/new.dll");
    EXPECT_EQ(ReadHostFile(Product() + "/Ovelstra.exe"), "new Ovelstra.exe");
    EXPECT_EQ(ReadHostFile(Product() + "/set.ini"), "user's settings");
    EXPECT_EQ(ReadHostFile(Outside() + "/kept.txt"), "outside the product")
        << "deleting the backup never follows a link";
  }
}

// Killed before its first move: the backup folder holds at most a half-written journal
// and the download of a run without a temporary folder. They go; the product stays.
TEST_P(InterruptedInstallTest, BeforeTheFirstMoveOnlyTheRunsOwnFilesGo) {
  fs::create_directories(Backup() + "/items");
  WriteHostFile(Backup() + "/journal.new", "ovelstra install journal 1\nM Ovel");
  WriteHostFile(Backup() + "/ovelstra.zip", "PK half a download");

  EXPECT_TRUE(ProductBackup::RecoverInterrupted(ProductDirectory()));

  EXPECT_EQ(SnapshotOf(Product()), before_);
}

// A journal that cannot be read may describe anything: nothing is touched.
TEST_P(InterruptedInstallTest, AnUnreadableJournalKeepsEverything) {
  Build({"half set aside", 2, 0, false, false});
  WriteHostFile(Backup() + "/journal", "ovelstra install journal 1\nM Ovelstra.exe\n");
  const auto left = SnapshotOf(Product());

  EXPECT_FALSE(ProductBackup::RecoverInterrupted(ProductDirectory()));

  EXPECT_EQ(SnapshotOf(Product()), left);
}

void MakeFolderWithAFile(const std::string& documents, const std::string&) {
  fs::create_directories(documents + "/letters");
  WriteHostFile(documents + "/letters/first.txt", "dear user");
}

INSTANTIATE_TEST_SUITE_P(Folder, InterruptedInstallTest,
                         ::testing::Values(DocumentsEntry{"a folder of its own", MakeFolderWithAFile}));

}  // namespace
