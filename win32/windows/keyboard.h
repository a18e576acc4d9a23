// Keys of GDK as Windows sees them: virtual-key codes, typed characters, key state.
#pragma once

#include <string>

#include "win32/user32.h"

// After the stand-in's headers, whose TRUE and FALSE GLib then keeps.
#include <gtk/gtk.h>

namespace win32::windows {

// The virtual-key code of the key pressed, from its unshifted symbol; 0 if it has none.
UINT VirtualKey(const GdkEventKey* event);

// What TranslateMessage makes of the key: UTF-8 bytes, control codes for Return,
// Backspace, Tab, Escape and Ctrl+letter; empty for keys that type nothing.
std::string TypedCharacters(const GdkEventKey* event, UINT virtualKey);

// Records a key or button going down or up, for GetKeyState; returns whether it was down before.
bool RecordKey(UINT virtualKey, bool down);

}  // namespace win32::windows
