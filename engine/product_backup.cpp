#include "product_backup.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "ascii_text.h"
#include "engine/product_directory_clearing.h"
#include "entry_removal.h"
#include "run_cancellation.h"
#include "transaction_names.h"
#include "two_threads.h"
#include "winapi.h"

namespace engine {

namespace {

constexpr char kJournalName[] = "\\journal";
constexpr char kCommitMarkName[] = "\\committed";
constexpr char kItemsFolderName[] = "\\items";

// An entry's name as a path below the product directory: "\" between components, none
// doubled, none at either end.
std::string RelativePath(const std::string& name) {
  std::string path;
  for (const char c : name) {
    if (!IsSeparator(c)) {
      path += c;
    } else if (!path.empty() && path.back() != '\\') {
      path += '\\';
    }
  }
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

std::string LastComponent(const std::string& relativePath) {
  const std::size_t separator = relativePath.rfind('\\');
  return separator == std::string::npos ? relativePath : relativePath.substr(separator + 1);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsRealFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// What is at `path` and everything below it, never entering a link.
bool DeleteTree(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if (!IsRealFolder(attributes)) return RemoveFileOrLink(path, attributes);
  bool deleted = true;
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA((path + "\\*.*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      if (name != "." && name != "..") deleted = DeleteTree(path + "\\" + name) && deleted;
    } while (FindNextFileA(search, &entry));
    FindClose(search);
  }
  return RemoveDirectoryA(path.c_str()) && deleted;
}

struct TreeEntry {
  std::string path;
  DWORD attributes;
};

// Everything below `path`, never entering a link: files and links, then folders, each folder
// after what it holds.
void ListTree(const std::string& path, std::vector<TreeEntry>& files, std::vector<std::string>& folders) {
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA((path + "\\*.*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = entry.cFileName;
    if (name == "." || name == "..") continue;
    if (IsRealFolder(entry.dwFileAttributes)) {
      ListTree(path + "\\" + name, files, folders);
      folders.push_back(path + "\\" + name);
    } else {
      files.push_back({path + "\\" + name, entry.dwFileAttributes});
    }
  } while (FindNextFileA(search, &entry));
  FindClose(search);
}

// As DeleteTree, the files two at a time: a backup holds a whole earlier install.
bool DeleteTreeOnTwoThreads(const std::string& path) {
  std::vector<TreeEntry> files;
  std::vector<std::string> folders;
  ListTree(path, files, folders);
  std::atomic<bool> deleted = true;
  OnTwoThreads(files.size(), [&files, &deleted](std::size_t index) {
    if (!RemoveFileOrLink(files[index].path, files[index].attributes)) deleted = false;
  });
  for (const std::string& folder : folders) {
    if (!RemoveDirectoryA(folder.c_str())) deleted = false;
  }
  return deleted && RemoveDirectoryA(path.c_str());
}

bool WriteCommitMark(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool flushed = FlushFileBuffers(file) != FALSE;
  CloseHandle(file);
  return flushed;
}

// What a run will do to the product directory, worked out before anything changes.
class RunPlan {
 public:
  explicit RunPlan(const std::string& productDirectory) : base_(productDirectory + "\\") {}

  void Plan(const std::vector<InspectedEntry>& entries) {
    ForEachClearedEntry(base_, false, [this](const std::string& path, const WIN32_FIND_DATAA&) {
      SetAside(path.substr(base_.size()), false);
    });
    for (const InspectedEntry& entry : entries) PlanEntry(entry);
  }

  InstallJournal journal;
  std::vector<EntryToExtract> toExtract;
  // Set-aside items that are whole folders: they move after everything else, since what
  // the clearing sets aside from inside them moves on its own.
  std::unordered_set<std::size_t> folderItems;

 private:
  void PlanEntry(const InspectedEntry& entry) {
    const std::string path = RelativePath(entry.name);
    for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
      PlanFolder(path.substr(0, at));
    }
    if (entry.isDirectory) {
      PlanFolder(path);
    } else if (!PlanFile(path)) {
      return;
    }
    toExtract.push_back({entry.index, entry.name});
  }

  // False when the entry is not to be written: the user's own copy of a spared name stays.
  bool PlanFile(const std::string& path) {
    const DWORD attributes = SetAsideAlready(path) ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA((base_ + path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      if (IsSparedName(LastComponent(path)) && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
      SetAside(path, IsRealFolder(attributes));  // kept by the clearing for its attributes, or a folder, yet in the way
    }
    journal.createdFiles.push_back(path);
    return true;
  }

  // Thousands of entries share a few hundred folders: each is looked at once.
  void PlanFolder(const std::string& path) {
    if (!plannedFolders_.insert(LowerAscii(path)).second) return;
    const DWORD attributes = SetAsideAlready(path) ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA((base_ + path).c_str());
    if (IsRealFolder(attributes)) return;
    if (attributes != INVALID_FILE_ATTRIBUTES) SetAside(path, false);  // a kept file or link where a folder must be
    journal.createdFolders.push_back(path);
  }

  void SetAside(const std::string& path, bool isFolder) {
    if (!setAsideKeys_.insert(LowerAscii(path)).second) return;
    if (isFolder) folderItems.insert(journal.setAside.size());
    journal.setAside.push_back(path);
  }
  bool SetAsideAlready(const std::string& path) const { return setAsideKeys_.contains(LowerAscii(path)); }

  std::string base_;
  std::unordered_set<std::string> setAsideKeys_;
  std::unordered_set<std::string> plannedFolders_;
};

}  // namespace

std::string BackupFolderOf(const std::string& productDirectory) {
  return productDirectory + "\\" + kBackupFolderName;
}

ProductBackup::ProductBackup(std::string productDirectory)
    : productDirectory_(std::move(productDirectory)), backupFolder_(BackupFolderOf(productDirectory_)) {}

ProductBackup::ProductBackup(std::string productDirectory, InstallJournal journal) : ProductBackup(std::move(productDirectory)) {
  journal_ = std::move(journal);
}

std::string ProductBackup::ItemPath(std::size_t index) const {
  return backupFolder_ + kItemsFolderName + "\\" + std::to_string(index);
}

std::string ProductBackup::ProductPath(const std::string& relativePath) const {
  return productDirectory_ + "\\" + relativePath;
}

bool ProductBackup::SetAside(const std::vector<InspectedEntry>& entries, std::vector<EntryToExtract>& toExtract,
                             std::string& problem) {
  RunPlan plan(productDirectory_);
  plan.Plan(entries);
  journal_ = std::move(plan.journal);
  CreateDirectoryA(backupFolder_.c_str(), nullptr);
  CreateDirectoryA((backupFolder_ + kItemsFolderName).c_str(), nullptr);
  // Written and flushed before the first move: whatever happens next, the next run knows.
  if (!WriteInstallJournal(journal_, backupFolder_ + kJournalName)) {
    problem = "install journal not writable";
    return false;
  }
  if (!MoveItemsAside(plan.folderItems, problem)) return false;
  toExtract = std::move(plan.toExtract);
  return true;
}

// Files and links two at a time, then whole folders in order. The first refusal stops the
// moves; its error is the calling thread's last error afterwards.
bool ProductBackup::MoveItemsAside(const std::unordered_set<std::size_t>& folderItems, std::string& problem) {
  std::atomic<bool> stopped = false;
  std::mutex refusalMutex;
  std::string refusedPath;
  DWORD refusalError = ERROR_SUCCESS;
  auto move = [&](std::size_t index) {
    if (stopped) return;
    if (RunCancelled()) {
      stopped = true;
      return;
    }
    if (MoveFileExA(ProductPath(journal_.setAside[index]).c_str(), ItemPath(index).c_str(), 0)) return;
    const DWORD error = GetLastError();
    std::lock_guard lock(refusalMutex);
    if (!stopped.exchange(true)) {
      refusedPath = journal_.setAside[index];
      refusalError = error;
    }
  };
  OnTwoThreads(journal_.setAside.size(), [&](std::size_t index) {
    if (!folderItems.contains(index)) move(index);
  });
  for (std::size_t index = 0; index < journal_.setAside.size(); ++index) {
    if (folderItems.contains(index)) move(index);
  }
  if (!stopped) return true;
  if (refusedPath.empty()) {
    problem = kCancelledByUserText;
    return false;
  }
  problem = "could not set aside " + refusedPath;
  SetLastError(refusalError);
  return false;
}

bool ProductBackup::Commit() { return WriteCommitMark(backupFolder_ + kCommitMarkName); }

void ProductBackup::Discard() {
  // The journal goes after the items and before the mark: a run killed in between
  // still finds the mark and finishes, never a journal without one that it would undo.
  if (!DeleteTreeOnTwoThreads(backupFolder_ + kItemsFolderName)) return;
  DeleteFileA((backupFolder_ + kJournalName).c_str());
  DeleteBackupFolder();
}

bool ProductBackup::RollBack() {
  std::unordered_map<std::string, std::size_t> itemOf;
  for (std::size_t index = 0; index < journal_.setAside.size(); ++index) itemOf[LowerAscii(journal_.setAside[index])] = index;
  for (auto created = journal_.createdFiles.rbegin(); created != journal_.createdFiles.rend(); ++created) {
    const auto item = itemOf.find(LowerAscii(*created));
    // Not set aside yet: what is there is still the earlier install's file.
    if (item != itemOf.end() && !Exists(ItemPath(item->second))) continue;
    const DWORD attributes = GetFileAttributesA(ProductPath(*created).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !IsRealFolder(attributes)) RemoveFileOrLink(ProductPath(*created), attributes);
  }
  for (auto created = journal_.createdFolders.rbegin(); created != journal_.createdFolders.rend(); ++created) {
    RemoveDirectoryA(ProductPath(*created).c_str());
  }
  bool restored = true;
  for (std::size_t index = journal_.setAside.size(); index-- > 0;) {
    if (!Exists(ItemPath(index))) continue;
    restored = MoveFileExA(ItemPath(index).c_str(), ProductPath(journal_.setAside[index]).c_str(), 0) && restored;
  }
  if (!restored) return false;
  DeleteFileA((backupFolder_ + kJournalName).c_str());
  DeleteBackupFolder();
  return true;
}

void ProductBackup::DeleteBackupFolder() {
  DeleteFileA((backupFolder_ + kCommitMarkName).c_str());
  DeleteTree(backupFolder_);
}

bool ProductBackup::RecoverInterrupted(const std::string& productDirectory) {
  ProductBackup backup(productDirectory);
  if (!Exists(backup.backupFolder_)) return true;
  if (Exists(backup.backupFolder_ + kCommitMarkName)) {
    backup.Discard();
    return true;
  }
  const std::string journalPath = backup.backupFolder_ + kJournalName;
  if (std::optional<InstallJournal> journal = ReadInstallJournal(journalPath)) {
    return ProductBackup(productDirectory, std::move(*journal)).RollBack();
  }
  // A journal that cannot be read is kept, and so is everything it might describe.
  if (Exists(journalPath)) return false;
  // No journal: the run ended before its first move; only an empty items folder, a half-written
  // journal or the download of a run without a temporary folder can be left.
  if (!RemoveDirectoryA((backup.backupFolder_ + kItemsFolderName).c_str()) && Exists(backup.backupFolder_ + kItemsFolderName)) {
    return false;
  }
  return DeleteTree(backup.backupFolder_);
}

}  // namespace engine
