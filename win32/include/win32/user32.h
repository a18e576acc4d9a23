// user32: windows, messages, timers, icons and message boxes over GTK 3.
#pragma once

#include "win32/types.h"
