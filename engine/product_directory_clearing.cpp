#include "engine/product_directory_clearing.h"

#include <string_view>

namespace engine {
namespace {

constexpr DWORD kSkippedAttributes = FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_ENCRYPTED;

bool IsSparedName(std::string_view name) { return name == "set.ini" || name == "hw.db" || name == "ovelstra.zip"; }

}  // namespace

void ForEachClearedEntry(const std::string& directory, bool clearAll, const ClearedEntryVisitor& visit) {
  std::string base = directory;
  if (base.empty() || base.back() != '\\') base += '\\';
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((base + "*.*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string_view name = entry.cFileName;
    if ((entry.dwFileAttributes & kSkippedAttributes) || name == "." || name == "..") continue;
    if (!clearAll && IsSparedName(name)) continue;
    const std::string path = base + entry.cFileName;
    const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                          !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (isFolder) {
      ForEachClearedEntry(path, clearAll, visit);
    } else {
      visit(path, entry);
    }
  } while (FindNextFileA(search, &entry));
  FindClose(search);
}

std::uint64_t BytesFreedByClearing(const std::string& directory) {
  std::uint64_t bytes = 0;
  ForEachClearedEntry(directory, false, [&bytes](const std::string&, const WIN32_FIND_DATAA& entry) {
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return;
    bytes += (static_cast<std::uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
  });
  return bytes;
}

}  // namespace engine
