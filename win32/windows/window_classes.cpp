/*
 * Keeps one process-wide table of window classes and serves the calls that register, unregister
 * and look them up. Both registration calls check their own structure, turn it into a WindowClass
 * and pass it to one routine that refuses duplicate names and hands out the atom. Look-ups take a
 * name, compared without case, or an atom carried in the pointer, and fall back to a built-in edit
 * class. The table's mutex is held for each use of the list or the atom counter.
 */
#include <strings.h>

#include <mutex>
#include <vector>

#include "win32/errors.h"
#include "window.h"

namespace win32::windows {
namespace {

constexpr char editClassName[] = "EDIT";

struct ClassTable {
  std::mutex mutex;
  std::vector<std::shared_ptr<const WindowClass>> classes;
  // Counts up from 0xC000, so the first class gets 0xC000 and the second 0xC001; unregistering
  // gives no atom back.
  ATOM nextAtom = 0xC000;
};

ClassTable& Classes() {
  static ClassTable table;
  return table;
}

bool SameName(LPCSTR nameOrAtom, const WindowClass& windowClass) {
  // An atom arrives as a small number cast to a pointer, so it must be compared as a number and
  // never reach strcasecmp, which would dereference it.
  if (IS_INTRESOURCE(nameOrAtom)) return reinterpret_cast<ULONG_PTR>(nameOrAtom) == windowClass.atom;
  return strcasecmp(nameOrAtom, windowClass.name.c_str()) == 0;
}

ATOM Register(WindowClass windowClass) {
  if (windowClass.name.empty() || windowClass.procedure == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  ClassTable& table = Classes();
  // Held from the duplicate check to the insertion, so two threads cannot both register the same
  // name.
  std::lock_guard lock(table.mutex);
  for (auto& known : table.classes) {
    if (SameName(windowClass.name.c_str(), *known)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  // Set before the move, because the stored object is const.
  windowClass.atom = table.nextAtom++;
  table.classes.push_back(std::make_shared<const WindowClass>(std::move(windowClass)));
  return table.classes.back()->atom;
}

}  // namespace

std::shared_ptr<const WindowClass> FindClass(LPCSTR nameOrAtom) {
  if (nameOrAtom == nullptr) return nullptr;
  ClassTable& table = Classes();
  std::lock_guard lock(table.mutex);
  for (auto& known : table.classes) {
    if (SameName(nameOrAtom, *known)) return known;
  }
  // Reached only after the table, so a program's own class of this name wins over the built-in
  // one.
  if (!IS_INTRESOURCE(nameOrAtom) && strcasecmp(nameOrAtom, editClassName) == 0) {
    // Made once and kept outside the table: each look-up gives the same pointer, which FindWindowA
    // relies on when it compares classes, and UnregisterClassA cannot remove it.
    static const auto edit = std::make_shared<const WindowClass>(
        WindowClass{editClassName, 0, CS_DBLCLKS, EditProcedure, nullptr, nullptr, nullptr, nullptr, nullptr});
    return edit;
  }
  return nullptr;
}

bool IsEditClass(LPCSTR nameOrAtom) {
  return !IS_INTRESOURCE(nameOrAtom) && strcasecmp(nameOrAtom, editClassName) == 0;
}

}  // namespace win32::windows

using win32::windows::WindowClass;

ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass) {
  // An atom is refused here, since a new class needs a real name.
  if (lpWndClass == nullptr || lpWndClass->lpszClassName == nullptr || IS_INTRESOURCE(lpWndClass->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return win32::windows::Register(WindowClass{lpWndClass->lpszClassName, 0, lpWndClass->style,
                                              lpWndClass->lpfnWndProc, lpWndClass->hInstance, lpWndClass->hIcon,
                                              nullptr, lpWndClass->hCursor, lpWndClass->hbrBackground});
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpWndClass) {
  if (lpWndClass == nullptr || lpWndClass->cbSize != sizeof(WNDCLASSEXA) || lpWndClass->lpszClassName == nullptr ||
      IS_INTRESOURCE(lpWndClass->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return win32::windows::Register(WindowClass{lpWndClass->lpszClassName, 0, lpWndClass->style,
                                              lpWndClass->lpfnWndProc, lpWndClass->hInstance, lpWndClass->hIcon,
                                              lpWndClass->hIconSm, lpWndClass->hCursor,
                                              lpWndClass->hbrBackground});
}

// Windows made from the class keep their copy of it.
BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE) {
  auto& table = win32::windows::Classes();
  std::lock_guard lock(table.mutex);
  for (auto it = table.classes.begin(); it != table.classes.end(); ++it) {
    if (lpClassName != nullptr && win32::windows::SameName(lpClassName, **it)) {
      table.classes.erase(it);
      return TRUE;
    }
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE, LPCSTR lpszClass, WNDCLASSEXA* lpwcx) {
  // The shared pointer keeps the class alive after the lock is released, even if another thread
  // unregisters it meanwhile.
  auto found = win32::windows::FindClass(lpszClass);
  if (found == nullptr || lpwcx == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *lpwcx = WNDCLASSEXA{sizeof(WNDCLASSEXA), found->style, found->procedure, 0, 0, found->instance, found->icon,
                       found->cursor, found->background, nullptr, lpszClass, found->smallIcon};
  return TRUE;
}
