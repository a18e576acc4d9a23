#include <system_error>
#include <thread>
#include <vector>

#include "engine/install.h"
#include "engine/product_directory_clearing.h"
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

// Every other entry from `first` on.
void DeleteEveryOther(const std::vector<ClearedEntry>& entries, std::size_t first) {
  for (std::size_t index = first; index < entries.size(); index += 2) DeleteClearedEntry(entries[index]);
}

}  // namespace

int Install::ClearProductDirectory(const std::string& directory, bool clearAll) {
  std::vector<ClearedEntry> entries;
  engine::ForEachClearedEntry(directory, clearAll, [&entries](const std::string& path, const WIN32_FIND_DATAA& entry) {
    entries.push_back({path, entry.dwFileAttributes});
  });
  // A deletion mostly waits on the disk (a file system mounted with discard trims the
  // file's blocks before unlink returns): two at a time overlap those waits.
  std::thread helper;
  try {
    helper = std::thread(DeleteEveryOther, std::cref(entries), 1);
  } catch (const std::system_error&) {
    DeleteEveryOther(entries, 1);  // no second thread to be had: one does it all
  }
  DeleteEveryOther(entries, 0);
  if (helper.joinable()) helper.join();
  return 1;
}

}  // namespace engine
