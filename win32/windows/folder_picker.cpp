// SHBrowseForFolderA as the desktop's folder chooser.
#include <cstring>
#include <string>

#include "win32/com.h"
#include "win32/errors.h"
#include "win32/folder_picker.h"
#include "win32/prefix.h"
#include "win32/shell.h"
#include "window.h"

namespace win32::windows {
namespace {

// The shell's item list for a folder: one item holding the Windows path with its
// NUL, then the terminating zero length (the form SHGetPathFromIDListA reads).
LPITEMIDLIST ItemListFor(const std::string& windowsPath) {
  const std::size_t itemSize = sizeof(USHORT) + windowsPath.size() + 1;
  auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(itemSize + sizeof(USHORT)));
  if (bytes == nullptr) return nullptr;
  const auto length = static_cast<USHORT>(itemSize);
  std::memcpy(bytes, &length, sizeof length);
  std::memcpy(bytes + sizeof length, windowsPath.c_str(), windowsPath.size() + 1);
  std::memset(bytes + itemSize, 0, sizeof(USHORT));
  return reinterpret_cast<LPITEMIDLIST>(bytes);
}

std::string PickedFolder(const char* title, HWND owner) {
  GtkWidget* chooser = gtk_file_chooser_dialog_new(title != nullptr ? title : "", nullptr,
                                                   GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
                                                   GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
  // Opens on drive C, where a Windows user would look first.
  std::string driveC = HostPath("C:\\");
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), driveC.c_str());
  std::string picked;
  if (RunModal(chooser, owner) == GTK_RESPONSE_ACCEPT) {
    if (char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) {
      picked = path;
      g_free(path);
    }
  }
  gtk_widget_destroy(chooser);
  return picked;
}

}  // namespace

}  // namespace win32::windows

LPITEMIDLIST WINAPI SHBrowseForFolderA(LPBROWSEINFOA lpbi) {
  using namespace win32::windows;
  if (lpbi == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!GtkReady()) return nullptr;
  std::string host = PickedFolder(lpbi->lpszTitle, lpbi->hwndOwner);
  if (host.empty()) return nullptr;
  std::string windowsPath = win32::WindowsPath(host);
  if (lpbi->pszDisplayName != nullptr) {
    std::string name = windowsPath.substr(windowsPath.find_last_of('\\') + 1);
    if (name.empty()) name = windowsPath;
    std::strncpy(lpbi->pszDisplayName, name.c_str(), MAX_PATH - 1);
    lpbi->pszDisplayName[MAX_PATH - 1] = '\0';
  }
  return ItemListFor(windowsPath);
}
