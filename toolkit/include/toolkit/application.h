// What the program hands the toolkit once, and the message loop.
#pragma once

#include "winapi.h"

namespace toolkit {

// The module whose resources the toolkit reads and whose window classes it registers.
void SetInstanceHandle(HINSTANCE instance);
HINSTANCE GetInstanceHandle();

// Runs the thread's message loop until WM_QUIT; returns the quit code. Key
// messages are offered to their top-level window's filters first.
int MessageLoop();

// Shows the error box for a layout that cannot be built and ends the process with code 1.
[[noreturn]] void FailLayoutLoad();

}  // namespace toolkit
