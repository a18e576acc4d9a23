// shell32: the folder picker (SHBrowseForFolderA), the desktop's folder chooser; lives in the windows part.
#pragma once

#include "win32/types.h"
#include "win32/user32.h"

// The item list types are shell32's (shell.h); declared here too so that this header stands alone.
struct ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;

typedef int(CALLBACK* BFFCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_STATUSTEXT 0x00000004
#define BIF_RETURNFSANCESTORS 0x00000008
#define BIF_EDITBOX 0x00000010
#define BIF_VALIDATE 0x00000020
#define BIF_NEWDIALOGSTYLE 0x00000040
#define BIF_USENEWUI (BIF_NEWDIALOGSTYLE | BIF_EDITBOX)
#define BIF_NONEWFOLDERBUTTON 0x00000200

struct BROWSEINFOA {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;
  LPSTR pszDisplayName;
  LPCSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
typedef BROWSEINFOA* LPBROWSEINFOA;

// Runs the desktop's folder chooser modally on the calling (user-interface) thread.
// Returns the picked folder as an item list (free it with CoTaskMemFree), which
// SHGetPathFromIDListA turns into its Windows path; null when cancelled.
// pszDisplayName, when given, receives the folder's name (at most MAX_PATH bytes).
// pidlRoot and lpfn are not supported: the chooser starts at the whole namespace.
LPITEMIDLIST WINAPI SHBrowseForFolderA(LPBROWSEINFOA lpbi);
