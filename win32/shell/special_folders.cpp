#include <sys/stat.h>

#include <cstring>
#include <string>

#include "win32/errors.h"
#include "win32/shell.h"
#include "win32_stand_in/item_lists.h"
#include "win32_stand_in/prefix.h"

namespace win32 {

LPITEMIDLIST ItemListForPath(const std::string& windowsPath) {
  const std::size_t itemSize = sizeof(USHORT) + windowsPath.size() + 1;
  // The length field has 16 bits and counts itself, the path and the NUL: a path of 10 characters
  // gives 2 + 10 + 1 = 13.
  if (itemSize > 0xFFFF) return nullptr;
  auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(itemSize + sizeof(USHORT)));
  if (!bytes) return nullptr;
  const USHORT cb = static_cast<USHORT>(itemSize);
  std::memcpy(bytes, &cb, sizeof cb);
  std::memcpy(bytes + sizeof cb, windowsPath.c_str(), windowsPath.size() + 1);
  std::memset(bytes + itemSize, 0, sizeof(USHORT));
  return reinterpret_cast<LPITEMIDLIST>(bytes);
}

}  // namespace win32

namespace {

std::string SpecialFolderPath(int csidl) {
  switch (csidl) {
    case CSIDL_COMMON_DESKTOPDIRECTORY:
      return "C:\\users\\Public\\Desktop";
    case CSIDL_DESKTOPDIRECTORY:
      return "C:\\users\\" + win32::PrefixUserName() + "\\Desktop";
    default:
      return "";
  }
}

}  // namespace

HRESULT WINAPI SHGetSpecialFolderLocation(HWND, int csidl, LPITEMIDLIST* ppidl) {
  if (!ppidl) return E_INVALIDARG;
  *ppidl = nullptr;
  const std::string path = SpecialFolderPath(csidl);
  if (path.empty()) return E_INVALIDARG;
  struct stat status {};
  const std::string host = win32::HostPath(path);
  if (::stat(host.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return E_FAIL;
  *ppidl = win32::ItemListForPath(path);
  return *ppidl ? S_OK : E_OUTOFMEMORY;
}

BOOL WINAPI SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR pszPath) {
  if (!pidl || !pszPath) return FALSE;
  USHORT cb = 0;
  std::memcpy(&cb, pidl, sizeof cb);
  const char* path = reinterpret_cast<const char*>(pidl) + sizeof cb;
  // The search covers what cb leaves after itself, 11 bytes for a cb of 13. A cb of 0 is the end
  // of the list and gives FALSE with an empty string.
  const std::size_t length = cb > sizeof cb ? strnlen(path, cb - sizeof cb) : 0;
  if (cb <= sizeof cb || length >= MAX_PATH) {
    *pszPath = '\0';
    return FALSE;
  }
  std::memcpy(pszPath, path, length + 1);
  return TRUE;
}
