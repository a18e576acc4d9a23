// A reinstall as a transaction over the product directory. Instead of deleting, the
// run moves what the clearing would delete, and whatever an entry would replace, into
// a backup folder inside the product directory (same volume: renames only), after
// writing a journal of it. On success a commit mark is written and the backup deleted;
// on failure what extraction created is deleted and the backup moved back, so the
// product is exactly as before. A run killed anywhere is finished or undone by the next.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "archive_inspection.h"
#include "extract_entries.h"
#include "install_journal.h"

namespace engine {

// "<product directory>\<backup folder name>".
std::string BackupFolderOf(const std::string& productDirectory);

class ProductBackup {
 public:
  explicit ProductBackup(std::string productDirectory);

  // Plans the run over `entries` (from the archive's inspection), writes the journal and
  // sets aside what is in the way. `toExtract` receives the entries to write: an entry
  // whose target is a spared name that exists is left out, so the user's file stays.
  // False, with `problem` set, when a move failed or the user left; what was moved then
  // still has to be rolled back.
  bool SetAside(const std::vector<InspectedEntry>& entries, std::vector<EntryToExtract>& toExtract,
                std::string& problem);
  // The commit point: from here on the new product stands and the backup is only deleted.
  bool Commit();
  // After Commit: deletes the backup, never following a link.
  void Discard();
  // Before Commit: deletes what extraction created and moves everything back. True when
  // the product is as before; otherwise the journal stays for the next run.
  bool RollBack();
  // Whether the run set anything of an earlier install aside.
  bool SetAsideAnything() const { return !journal_.setAside.empty(); }

  // Run first by every install run, holding the lock: finishes deleting a committed
  // backup, rolls back one without a commit mark, removes what a run left before its
  // first move. False when an earlier run's changes could not be undone.
  static bool RecoverInterrupted(const std::string& productDirectory);

 private:
  ProductBackup(std::string productDirectory, InstallJournal journal);
  bool MoveItemsAside(const std::unordered_set<std::size_t>& folderItems, std::string& problem);
  std::string ItemPath(std::size_t index) const;
  std::string ProductPath(const std::string& relativePath) const;
  void DeleteBackupFolder();

  std::string productDirectory_;
  std::string backupFolder_;
  InstallJournal journal_;
};

}  // namespace engine
