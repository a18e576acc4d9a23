#include "install.h"
#include "product_directory_clearing.h"
#include "winapi.h"

namespace {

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

}  // namespace

int Install::ClearProductDirectory(const std::string& directory, bool clearAll) {
  engine::ForEachClearedEntry(directory, clearAll, [](const std::string& path, const WIN32_FIND_DATAA& entry) {
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      RemoveLink(path, entry.dwFileAttributes);
    } else {
      DeleteProductFile(path, entry.dwFileAttributes);
    }
  });
  return 1;
}
