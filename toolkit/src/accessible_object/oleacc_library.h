// Active Accessibility's library, oleacc.dll, loaded at run time from the system folder
// only: the installer runs from a download folder, where a planted copy must never load.
#pragma once

#include "winapi.h"

namespace toolkit {

struct OleaccLibrary {
  LRESULT(WINAPI* lresultFromObject)(REFIID, WPARAM, LPUNKNOWN);
  HRESULT(WINAPI* createStdAccessibleObject)(HWND, LONG, REFIID, void**);
};

// Loaded once; null when the library or one of its functions is missing.
const OleaccLibrary* SystemOleacc();

}  // namespace toolkit
