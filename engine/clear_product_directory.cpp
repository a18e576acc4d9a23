#include <vector>

#include "engine/install.h"
#include "engine/product_directory_clearing.h"
#include "two_threads.h"
#include "winapi.h"

namespace engine {

namespace {

struct ClearedEntry {
  std::string path;
  DWORD attributes;
};

// A link goes like a file: what it points to is not ours to clear.
void RemoveLink(const std::string& path, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    RemoveDirectoryA(path.c_str());
  } else {
    DeleteFileA(path.c_str());
  }
}

// A read-only file would survive the clearing and then stop the extraction that meets
// it, so its attribute goes first; a file that still cannot be deleted keeps it.
void DeleteProductFile(const std::string& path, DWORD attributes) {
  const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (readOnly) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!DeleteFileA(path.c_str()) && readOnly) SetFileAttributesA(path.c_str(), attributes);
}

void DeleteClearedEntry(const ClearedEntry& entry) {
  if (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    RemoveLink(entry.path, entry.attributes);
  } else {
    DeleteProductFile(entry.path, entry.attributes);
  }
}

}  // namespace

int Install::ClearProductDirectory(const std::string& directory, bool clearAll) {
  std::vector<ClearedEntry> entries;
  engine::ForEachClearedEntry(directory, clearAll, [&entries](const std::string& path, const WIN32_FIND_DATAA& entry) {
    entries.push_back({path, entry.dwFileAttributes});
  });
  // A file system mounted with discard trims a file's blocks before unlink returns.
  OnTwoThreads(entries.size(), [&entries](std::size_t index) { DeleteClearedEntry(entries[index]); });
  return 1;
}

}  // namespace engine
