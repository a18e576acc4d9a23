/*
 * Provides the few COM calls needed to create shell links, with a per-thread count of
 * initialisations that CoCreateInstance requires to be above zero.
 */
#include <cstdlib>

#include "../shell/shell_link.h"
#include "win32/com.h"

namespace {

// CoInitialize calls on this thread not yet undone.
thread_local int apartmentDepth = 0;

}  // namespace

// S_FALSE is a success too, and needs its own CoUninitialize.
HRESULT WINAPI CoInitialize(LPVOID) { return apartmentDepth++ == 0 ? S_OK : S_FALSE; }

void WINAPI CoUninitialize() {
  if (apartmentDepth > 0) --apartmentDepth;
}

HRESULT WINAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (apartmentDepth == 0) return CO_E_NOTINITIALIZED;
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  if (!(rclsid == CLSID_ShellLink) || !(dwClsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  return win32::CreateShellLink(riid, ppv);
}

// Asks for at least one byte, so null always means failure.
LPVOID WINAPI CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }

void WINAPI CoTaskMemFree(LPVOID pv) { std::free(pv); }
