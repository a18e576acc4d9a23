/*
 * Walks a product directory depth first and hands the visitor the files and links that a clearing
 * covers; ordinary folders are entered but not reported. Entries are dropped by attribute first,
 * then by spared name unless clearAll is set, then by the run's own names at the top.
 */
#include "engine/product_directory_clearing.h"

#include "transaction_names.h"

namespace engine {
namespace {

constexpr DWORD kSkippedAttributes = FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_ENCRYPTED;

// What a run keeps at the top of the product directory is its own, never the product's.
bool IsRunsOwnName(std::string_view name) { return name == kBackupFolderName || name == kLockFileName; }

void VisitClearedEntries(const std::string& directory, bool clearAll, bool atTop, const ClearedEntryVisitor& visit) {
  std::string base = directory;
  if (base.empty() || base.back() != '\\') base += '\\';
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((base + "*.*").c_str(), &entry);
  // A missing or unreadable directory yields no visits and no error.
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string_view name = entry.cFileName;
    if ((entry.dwFileAttributes & kSkippedAttributes) || name == "." || name == "..") continue;
    // Applies at every depth, and to a folder as well, which is then skipped with its contents.
    if (!clearAll && IsSparedName(name)) continue;
    if (atTop && IsRunsOwnName(name)) continue;
    const std::string path = base + entry.cFileName;
    // A junction or directory link goes to the visitor as an item, so the walk cannot leave the
    // tree or loop.
    const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                          !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (isFolder) {
      VisitClearedEntries(path, clearAll, false, visit);
    } else {
      visit(path, entry);
    }
  } while (FindNextFileA(search, &entry));
  FindClose(search);
}

}  // namespace

bool IsSparedName(std::string_view name) { return name == "set.ini" || name == "hw.db" || name == "ovelstra.zip"; }

void ForEachClearedEntry(const std::string& directory, bool clearAll, const ClearedEntryVisitor& visit) {
  VisitClearedEntries(directory, clearAll, true, visit);
}

}  // namespace engine
