#include <vector>

#include "engine/install.h"
#include "engine/product_directory_clearing.h"
#include "entry_removal.h"
#include "two_threads.h"
#include "winapi.h"

namespace engine {

namespace {

struct ClearedEntry {
  std::string path;
  DWORD attributes;
};

}  // namespace

int Install::ClearProductDirectory(const std::string& directory, bool clearAll) {
  std::vector<ClearedEntry> entries;
  engine::ForEachClearedEntry(directory, clearAll, [&entries](const std::string& path, const WIN32_FIND_DATAA& entry) {
    entries.push_back({path, entry.dwFileAttributes});
  });
  // A file system mounted with discard trims a file's blocks before unlink returns.
  OnTwoThreads(entries.size(), [&entries](std::size_t index) {
    RemoveFileOrLink(entries[index].path, entries[index].attributes);
  });
  return 1;
}

}  // namespace engine
