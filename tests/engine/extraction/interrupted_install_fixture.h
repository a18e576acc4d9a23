// The product a killed reinstall was working on, and the states such a run leaves, built
// directly on disk phase by phase. The fixture's `documents` is one of the entries set aside;
// how it is made is the test's parameter: a folder of the product's own, or (where the
// platform can make one) a link to a folder outside the product.
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "extraction_folders.h"
#include "install_journal.h"
#include "support/fixture_files.h"
#include "support/folder_snapshot.h"
#include "winapi.h"

// How `documents` is made: `make` gets its path and the outside folder's, as the test writes them.
struct DocumentsEntry {
  const char* kind;
  void (*make)(const std::string& documents, const std::string& outside);
};

// The journal of a reinstall over the fixture below, as a run writes it.
inline engine::InstallJournal FixtureJournal() {
  engine::InstallJournal journal;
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

class InterruptedInstallTest : public ::testing::TestWithParam<DocumentsEntry> {
 protected:
  void SetUp() override { MakeProduct(); }

  // A fresh product in fresh folders: an earlier install with a read-only file, a user's
  // file, an empty folder and `documents`.
  void MakeProduct() {
    folders_ = std::make_unique<ExtractionFolders>();
    std::filesystem::create_directories(Product() + "/bin");
    std::filesystem::create_directories(Product() + "/empty");
    std::filesystem::create_directories(Outside());
    fixtures::WriteHostFile(Outside() + "/kept.txt", "outside the product");
    fixtures::WriteHostFile(Product() + "/Ovelstra.exe", "MZ first");
    fixtures::WriteHostFile(Product() + "/readme.txt", "first readme");
    ASSERT_TRUE(SetFileAttributesA(Windows("readme.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    fixtures::WriteHostFile(Product() + "/bin/lib.dll", "first lib");
    fixtures::WriteHostFile(Product() + "/set.ini", "user's settings");
    GetParam().make(Product() + "/documents", Outside());
    before_ = testing_support::SnapshotOf(Product());
    ASSERT_TRUE(before_.contains("bin/lib.dll") && before_.contains("documents")) << "the snapshot sees the product";
  }

  std::string ProductDirectory() const { return folders_->Windows("Apps\\Ovelstra"); }
  std::string Product() const { return folders_->Host(ProductDirectory()); }
  std::string Outside() const { return folders_->Host(folders_->Windows("Outside")); }
  std::string Backup() const { return Product() + "/.install-backup"; }
  std::string Windows(const std::string& relative) const { return ProductDirectory() + "\\" + relative; }

  // The state a run leaves when killed in `phase`.
  void Build(const Phase& phase) {
    const engine::InstallJournal journal = FixtureJournal();
    std::filesystem::create_directories(Backup() + "/items");
    ASSERT_TRUE(engine::WriteInstallJournal(journal, Windows(".install-backup\\journal")));
    for (std::size_t index = 0; index < phase.setAside; ++index) {
      ASSERT_TRUE(MoveFileExA(Windows(journal.setAside[index]).c_str(),
                              Windows(".install-backup\\items\\" + std::to_string(index)).c_str(), 0));
    }
    if (phase.created > 0) std::filesystem::create_directories(Product() + "/docs");
    for (std::size_t index = 0; index < phase.created; ++index) {
      std::string path = journal.createdFiles[index];
      std::replace(path.begin(), path.end(), '\\', '/');
      fixtures::WriteHostFile(Product() + "/" + path, "new " + path);
    }
    if (phase.committed) fixtures::WriteHostFile(Backup() + "/committed", "");
    if (phase.itemsPartlyDeleted) std::filesystem::remove(Backup() + "/items/0");
  }

  std::unique_ptr<ExtractionFolders> folders_;
  testing_support::FolderSnapshot before_;
};
