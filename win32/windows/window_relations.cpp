/*
 * Answers questions about how windows relate to each other, finds top-level windows by class and
 * title, and reads or sets window text. Parent, owner and child links are stored as handles, so
 * each step up the tree is a fresh FindWindow look-up. Window text is not touched directly but
 * goes through messages, which lets a window's procedure handle it.
 */
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "window.h"

using namespace win32::windows;

// As on Windows: a child's parent, or the owner of a pop-up window.
HWND WINAPI GetParent(HWND hWnd) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr) return nullptr;
  if (window->parent != nullptr) return window->parent;
  return (window->style & WS_POPUP) ? window->owner : nullptr;
}

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr) return nullptr;
  // Owner and first child are answered before the parent is looked up, because a top-level window
  // has no siblings here and gets null for the remaining commands.
  if (uCmd == GW_OWNER) return window->owner;
  if (uCmd == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
  WindowRef parent = window->parent != nullptr ? FindWindow(window->parent) : nullptr;
  if (parent == nullptr) return nullptr;
  const std::vector<HWND>& siblings = parent->children;
  auto self = std::find(siblings.begin(), siblings.end(), hWnd);
  switch (uCmd) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    // Order is that of the parent's child list. Among A, B, C, the next after B is C and the
    // previous is A; past either end the answer is null.
    case GW_HWNDNEXT: return self + 1 < siblings.end() ? *(self + 1) : nullptr;
    case GW_HWNDPREV: return self > siblings.begin() ? *(self - 1) : nullptr;
    default: return nullptr;
  }
}

HWND WINAPI GetAncestor(HWND hwnd, UINT gaFlags) {
  WindowRef window = FindWindow(hwnd);
  if (window == nullptr) return nullptr;
  switch (gaFlags) {
    case GA_PARENT: return window->parent;
    case GA_ROOT: return window->parent != nullptr ? GetAncestor(window->parent, GA_ROOT) : hwnd;
    // Alternates between climbing to the root and stepping to its owner until a root has none. A
    // button in a dialog owned by the main window leads to the main window.
    case GA_ROOTOWNER: {
      HWND root = GetAncestor(hwnd, GA_ROOT);
      HWND owner = GetWindow(root, GW_OWNER);
      return owner != nullptr ? GetAncestor(owner, GA_ROOTOWNER) : root;
    }
    default: return nullptr;
  }
}

HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
  if (!OnUserInterfaceThread()) return nullptr;
  for (const WindowRef& window : AllWindows()) {
    if (!window->IsTopLevel() || window->destroying) continue;
    // Classes are compared by pointer, so a window made from a class that was since unregistered
    // and registered again does not match the new one.
    if (lpClassName != nullptr && FindClass(lpClassName) != window->windowClass) continue;
    if (lpWindowName != nullptr && window->text != lpWindowName) continue;
    return window->handle;
  }
  return nullptr;
}

int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr || lpClassName == nullptr || nMaxCount <= 0) return 0;
  // Leaves room for the terminator: "EDIT" with nMaxCount 3 gives "ED" and returns 2.
  std::size_t length = std::min<std::size_t>(window->windowClass->name.size(), nMaxCount - 1);
  std::memcpy(lpClassName, window->windowClass->name.data(), length);
  lpClassName[length] = '\0';
  return static_cast<int>(length);
}

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString) {
  return SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) ? TRUE : FALSE;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  if (lpString == nullptr || nMaxCount <= 0) return 0;
  // Ends the string first, so the caller has an empty one if the procedure writes nothing.
  lpString[0] = '\0';
  return static_cast<int>(SendMessageA(hWnd, WM_GETTEXT, nMaxCount, reinterpret_cast<LPARAM>(lpString)));
}

int WINAPI GetWindowTextLengthA(HWND hWnd) { return static_cast<int>(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0)); }
