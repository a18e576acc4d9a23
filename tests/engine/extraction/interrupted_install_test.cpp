// What a run killed at any point of its transaction leaves, built directly on disk phase
// by phase, and what the next run's recovery makes of it: without a commit mark the
// earlier install comes back exactly; with one the new install stays and the backup goes.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install_journal.h"
#include "product_backup.h"
#include "support/archive_fixtures.h"
#include "support/folder_snapshot.h"
#include "support/temp_prefix.h"
#include "winapi.h"

namespace {

using engine::InstallJournal;
using engine::ProductBackup;
using fixtures::ReadHostFile;
using fixtures::WriteHostFile;
using testing_support::SnapshotOf;
namespace fs = std::filesystem;

constexpr char kProductDirectory[] = "C:\\Apps\\Ovelstra";

// The journal of a reinstall over the fixture below, as a run writes it.
InstallJournal FixtureJournal() {
  InstallJournal journal;
  journal.setAside = {"Ovelstra.exe", "readme.txt", "bin\\lib.dll", "documents"};
  journal.createdFiles = {"Ovelstra.exe", "readme.txt", "bin\\lib.dll", "bin\\new.dll", "docs\\manual.txt"};
  journal.createdFolders = {"docs"};
  return journal;
}

struct Phase {
  const char* label;
  std::size_t setAside;   // how many of the journal's entries were moved into the backup
  std::size_t created;    // how many of its created files exist (their folders first)
  bool committed;
  bool itemsPartlyDeleted;  // after the commit, the backup's deletion had begun
};

class InterruptedInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Product() + "/bin");
    fs::create_directories(Product() + "/empty");
    fs::create_directories(prefix_.Host("C:\\Outside"));
    WriteHostFile(Product() + "/Ovelstra.exe", "MZ first");
    WriteHostFile(Product() + "/readme.txt", "first readme");
    ASSERT_TRUE(SetFileAttributesA("C:\\Apps\\Ovelstra\\readme.txt", FILE_ATTRIBUTE_READONLY));
    WriteHostFile(Product() + "/bin/lib.dll", "first lib");
    WriteHostFile(Product() + "/set.ini", "user's settings");
    fs::create_directory_symlink(prefix_.Host("C:\\Outside"), Product() + "/documents");
    before_ = SnapshotOf(Product());
  }

  std::string Product() const { return prefix_.Host(kProductDirectory); }
  std::string Backup() const { return Product() + "/.install-backup"; }
  std::string Windows(const std::string& relative) const { return std::string(kProductDirectory) + "\\" + relative; }

  // The state a run leaves when killed in `phase`.
  void Build(const Phase& phase) {
    const InstallJournal journal = FixtureJournal();
    fs::create_directories(Backup() + "/items");
    ASSERT_TRUE(engine::WriteInstallJournal(journal, Windows(".install-backup\\journal")));
    for (std::size_t index = 0; index < phase.setAside; ++index) {
      ASSERT_TRUE(MoveFileExA(Windows(journal.setAside[index]).c_str(),
                              Windows(".install-backup\\items\\" + std::to_string(index)).c_str(), 0));
    }
    if (phase.created > 0) fs::create_directories(Product() + "/docs");
    for (std::size_t index = 0; index < phase.created; ++index) {
      std::string path = journal.createdFiles[index];
      std::replace(path.begin(), path.end(), '\\', '/');
      WriteHostFile(Product() + "/" + path, "new " + path);
    }
    if (phase.committed) WriteHostFile(Backup() + "/committed", "");
    if (phase.itemsPartlyDeleted) fs::remove(Backup() + "/items/0");
  }

  testing_support::TempPrefix prefix_;
  testing_support::FolderSnapshot before_;
};

TEST_F(InterruptedInstallTest, WithoutACommitMarkTheEarlierInstallComesBack) {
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

    EXPECT_TRUE(ProductBackup::RecoverInterrupted(kProductDirectory));

    EXPECT_EQ(SnapshotOf(Product()), before_);
  }
}

TEST_F(InterruptedInstallTest, WithACommitMarkTheNewInstallStaysAndTheBackupGoes) {
  for (const Phase& phase : {Phase{"committed", 4, 5, true, false},
                             Phase{"committed, the backup's deletion begun", 4, 5, true, true}}) {
    SCOPED_TRACE(phase.label);
    fs::remove_all(Product());
    SetUp();
    Build(phase);

    EXPECT_TRUE(ProductBackup::RecoverInterrupted(kProductDirectory));

    EXPECT_FALSE(fs::exists(Backup()));
    EXPECT_EQ(ReadHostFile(Product() + "/bin/new.dll"), "new bin/new.dll");
    EXPECT_EQ(ReadHostFile(Product() + "/Ovelstra.exe"), "new Ovelstra.exe");
    EXPECT_EQ(ReadHostFile(Product() + "/set.ini"), "user's settings");
    EXPECT_TRUE(fs::exists(prefix_.Host("C:\\Outside"))) << "deleting the backup never follows its link";
  }
}

// Killed before its first move: the backup folder holds at most a half-written journal
// and the download of a run without a temporary folder. They go; the product stays.
TEST_F(InterruptedInstallTest, BeforeTheFirstMoveOnlyTheRunsOwnFilesGo) {
  fs::create_directories(Backup() + "/items");
  WriteHostFile(Backup() + "/journal.new", "ovelstra install journal 1\nM Ovel");
  WriteHostFile(Backup() + "/ovelstra.zip", "PK half a download");

  EXPECT_TRUE(ProductBackup::RecoverInterrupted(kProductDirectory));

  EXPECT_EQ(SnapshotOf(Product()), before_);
}

// A journal that cannot be read may describe anything: nothing is touched.
TEST_F(InterruptedInstallTest, AnUnreadableJournalKeepsEverything) {
  Build({"half set aside", 2, 0, false, false});
  WriteHostFile(Backup() + "/journal", "ovelstra install journal 1\nM Ovelstra.exe\n");
  const auto left = SnapshotOf(Product());

  EXPECT_FALSE(ProductBackup::RecoverInterrupted(kProductDirectory));

  EXPECT_EQ(SnapshotOf(Product()), left);
}

}  // namespace
