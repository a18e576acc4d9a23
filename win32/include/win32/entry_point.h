// The program's graphical entry point, as Windows declares it: the program defines it,
// and the system enters it (on Linux the stand-in's main, win32/entry/).
#pragma once

#include "win32/types.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);
