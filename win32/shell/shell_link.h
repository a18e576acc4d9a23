// The shell-link object that CoCreateInstance gives for CLSID_ShellLink.
#pragma once

#include "win32/com.h"

namespace win32 {

// A new object with one reference, reached through the interface riid.
HRESULT CreateShellLink(REFIID riid, void** object);

}  // namespace win32
