// SHBrowseForFolderA as the desktop's folder chooser.
#include <cstring>
#include <string>

#include "win32/errors.h"
#include "win32/folder_picker.h"
#include "win32/shell.h"
#include "win32_stand_in/item_lists.h"
#include "win32_stand_in/prefix.h"
#include "window.h"

namespace win32::windows {
namespace {

// Returns the chosen folder as a host path. An empty string stands for every other response, and
// SHBrowseForFolderA takes it as no selection.
std::string PickedFolder(const char* title, HWND owner) {
  GtkWidget* chooser = gtk_file_chooser_dialog_new(title != nullptr ? title : "", nullptr,
                                                   GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
                                                   GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
  // Keeps the choice to local folders, because the result is read below as a file name and not as
  // a URI.
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
  // Opens on drive C, where a Windows user would look first.
  std::string driveC = HostPath("C:\\");
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), driveC.c_str());
  std::string picked;
  if (RunModal(chooser, owner) == GTK_RESPONSE_ACCEPT) {
    if (char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) {
      picked = path;
      // The file name belongs to the caller, so it is copied into the string before being freed.
      g_free(path);
    }
  }
  // Destroyed only here, after the file name has been read from it, and on both outcomes.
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
    // strncpy writes no terminator when the name fills the count. The caller's buffer must hold
    // MAX_PATH bytes.
    lpbi->pszDisplayName[MAX_PATH - 1] = '\0';
  }
  return win32::ItemListForPath(windowsPath);
}
