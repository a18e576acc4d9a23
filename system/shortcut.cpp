/*
 * Builds a shell link through COM and saves it as a ".lnk" file. CreateDesktopShortcut finds the
 * shared desktop folder, composes the link path and passes it to WriteShortcutFile, then notifies
 * the shell whatever that returned.
 */
#include "system/shortcut.h"

#include <cstdio>
#include <cstring>

#include "winapi.h"

namespace system_integration {
namespace {

// The target up to its last "\", or the whole target when it has none.
void WorkingDirectoryOf(const char* target, char (&directory)[MAX_PATH]) {
  std::snprintf(directory, sizeof directory, "%s", target);
  // "C:\App\run.exe" becomes "C:\App".
  if (char* separator = std::strrchr(directory, '\\')) *separator = '\0';
}

}  // namespace

void CreateDesktopShortcut(const char* target, const char* name, int iconIndex) {
  LPITEMIDLIST desktopItems = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY, &desktopItems))) return;
  char desktop[MAX_PATH] = "";
  SHGetPathFromIDListA(desktopItems, desktop);
  // The shell allocated this list and leaves freeing it to the caller; the path has been copied
  // out by now.
  CoTaskMemFree(desktopItems);

  char linkPath[MAX_PATH];
  // A cut path would name another file: a shortcut path that does not fit makes no shortcut.
  if (std::snprintf(linkPath, sizeof linkPath, "%s\\%s.lnk", desktop, name) >= MAX_PATH) return;
  WriteShortcutFile(target, linkPath, iconIndex);
  // SHCNF_PATHA marks linkPath as an ANSI path, and SHCNF_FLUSH holds the call until the
  // notification is delivered.
  SHChangeNotify(SHCNE_CREATE | SHCNE_INTERRUPT, SHCNF_PATHA | SHCNF_FLUSH, linkPath, nullptr);
}

int WriteShortcutFile(const char* target, const char* linkPath, int iconIndex) {
  if (!target) return ERROR_INVALID_PARAMETER;
  CoInitialize(nullptr);
  IShellLinkA* link = nullptr;
  IPersistFile* file = nullptr;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                    reinterpret_cast<void**>(&link));
  if (SUCCEEDED(result)) {
    char workingDirectory[MAX_PATH];
    WorkingDirectoryOf(target, workingDirectory);
    link->SetPath(target);
    link->SetDescription(kShortcutDescription);
    link->SetWorkingDirectory(workingDirectory);
    link->SetIconLocation(target, iconIndex);
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  }
  if (SUCCEEDED(result)) {
    WCHAR widePath[MAX_PATH] = {};
    // IPersistFile takes wide paths. The length -1 converts up to and including the closing NUL.
    MultiByteToWideChar(CP_ACP, 0, linkPath, -1, widePath, MAX_PATH);
    file->Save(widePath, TRUE);
    result = 0;
  }
  // Both interfaces must be released before CoUninitialize, which may unload the code behind them.
  // Either is null when its step failed or was not reached.
  if (file) file->Release();
  if (link) link->Release();
  CoUninitialize();
  return result;
}

}  // namespace system_integration
