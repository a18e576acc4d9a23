// The native style every window of the installer is created with.
#pragma once

#include "winapi.h"

namespace wizard {

// Popup with caption, system menu, clipping and visible (0x96C80000); the toolkit
// takes the caption away again, the system menu stays.
inline constexpr DWORD kWindowStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE;

}  // namespace wizard
