#include <string_view>

#include "install.h"
#include "winapi.h"

namespace {

constexpr DWORD kSkippedAttributes = FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_ENCRYPTED;

bool IsSparedName(std::string_view name) { return name == "set.ini" || name == "hw.db" || name == "ovelstra.zip"; }

// A link goes like a file: what it points to is not ours to clear.
void RemoveLink(const std::string& path, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    RemoveDirectoryA(path.c_str());
  } else {
    DeleteFileA(path.c_str());
  }
}

}  // namespace

int Install::ClearProductDirectory(const std::string& directory, bool clearAll) {
  std::string base = directory;
  if (base.empty() || base.back() != '\\') base += '\\';
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((base + "*.*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return 1;
  do {
    const std::string_view name = entry.cFileName;
    if ((entry.dwFileAttributes & kSkippedAttributes) || name == "." || name == "..") continue;
    if (!clearAll && IsSparedName(name)) continue;
    const std::string path = base + entry.cFileName;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      RemoveLink(path, entry.dwFileAttributes);
    } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ClearProductDirectory(path + "\\", clearAll);
    } else {
      DeleteFileA(path.c_str());
    }
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  return 1;
}
