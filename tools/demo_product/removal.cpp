/*
 * Deletes the installed files, the desktop shortcut and the registry keys; what is already absent
 * counts as removed. RemoveTree and RemoveEntry call each other to empty a folder before removing
 * it. A failure on one entry does not stop the others, but it shows in the end, because
 * RemoveDirectoryA refuses a folder that is not empty.
 */
#include "removal.h"

#include "product_record.h"
#include "winapi.h"

namespace demo_product {

namespace {

// "C:\Apps\Ovelstra" passes; a bare "\Ovelstra", a trailing backslash or different letter case
// does not.
bool IsProductFolder(const std::string& directory) {
  const std::string suffix = std::string("\\") + kProductName;
  return directory.size() > suffix.size() && directory.compare(directory.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A search lists the folder itself and its parent under these names; following them would recurse
// without end or climb out of the tree.
bool IsDots(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

bool RemoveEntry(const std::string& path, DWORD attributes);

bool RemoveTree(const std::string& directory) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((directory + "\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (!IsDots(data.cFileName)) RemoveEntry(directory + "\\" + data.cFileName, data.dwFileAttributes);
    } while (FindNextFileA(find, &data));
    FindClose(find);
  }
  return RemoveDirectoryA(directory.c_str()) != 0;
}

bool RemoveEntry(const std::string& path, DWORD attributes) {
  // A link to a directory carries the directory attribute too, so it must be told apart before
  // RemoveTree would enter its target.
  const bool isLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !isLink) return RemoveTree(path);
  // DeleteFileA refuses read-only files.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  // DeleteFileA fails on a directory link; RemoveDirectoryA then removes the link itself.
  return DeleteFileA(path.c_str()) != 0 || RemoveDirectoryA(path.c_str()) != 0;
}

// The installer writes its keys in the 32-bit view; so does this.
bool DeleteProductSubKey(const char* parentPath) {
  const std::string path = std::string(parentPath) + "\\" + kProductName;
  // Succeeds only for a key without subkeys.
  const LONG result = RegDeleteKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), KEY_WOW64_32KEY, 0);
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

}  // namespace

bool RemoveProductDirectory(const std::string& productDirectory) {
  if (!IsProductFolder(productDirectory)) return false;
  const DWORD attributes = GetFileAttributesA(productDirectory.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  return RemoveEntry(productDirectory, attributes);
}

bool RemoveDesktopShortcut() {
  LPITEMIDLIST desktop = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY, &desktop))) return false;
  char path[MAX_PATH] = {};
  const bool located = SHGetPathFromIDListA(desktop, path) != 0;
  // The caller owns the list, so it is freed before either outcome returns.
  CoTaskMemFree(desktop);
  if (!located) return false;
  const std::string shortcut = std::string(path) + kShortcutFileName;
  if (GetFileAttributesA(shortcut.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  const bool deleted = DeleteFileA(shortcut.c_str()) != 0;
  SHChangeNotify(SHCNE_DELETE, SHCNF_PATHA | SHCNF_FLUSH, shortcut.c_str(), nullptr);
  return deleted;
}

bool RemoveRegistryKeys() {
  // Both calls run before their results are joined; inside one && expression a first failure would
  // skip the second.
  const bool productKey = DeleteProductSubKey(kSoftwarePath);
  const bool uninstallEntry = DeleteProductSubKey(kUninstallParentPath);
  return productKey && uninstallEntry;
}

}  // namespace demo_product
