// The stand-in has no loader that calls WinMain: this C entry point does, the way
// the Windows start-up code would, with the command line ignored.
#include "winapi.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

int main() {
  char commandLine[] = "";
  return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
}
