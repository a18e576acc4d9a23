// The installer's graphical entry point. Windows declares it itself; the stand-in's
// main calls it.
#pragma once

#include "winapi.h"

#ifndef _WIN32
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
#endif
