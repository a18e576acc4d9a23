// What the windows tests share: a window class whose procedure records what it
// gets, message pumping with a bound, and the X tools that drive and read the display.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "win32/stand_in.h"

namespace windows_testing {

struct Received {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message that reaches a window of the recording class, in order.
std::vector<Received>& Log();
std::vector<Received> LogOf(UINT message);

// The recording class's answers: the hit test, and a hook run first (returns
// true when it handled the message, with the result in *result).
extern LRESULT hitTestAnswer;
extern std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> hook;

// Registers the recording class (once) and clears the log and the answers.
const char* RecordingClass();
const char* RecordingClassWithoutDoubleClicks();

// A shown top-level window of the recording class at (x, y), sized w x h, the
// display having caught up with it.
HWND ShowTestWindow(int x, int y, int width, int height, DWORD exStyle = 0);

// Waits until the window of this title is mapped and placed at (x, y) (X counts device
// pixels): only then do clicks land on it.
bool WaitUntilPlaced(HWND hwnd, const std::string& title, int x, int y);

// Dispatches messages until the condition holds or the time is up.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5));
// Dispatches messages for a while: only as room for something that must not come.
void PumpFor(std::chrono::milliseconds time);

// Whether the thread (a Linux thread id) waits in poll(), as a thread does in GLib's main
// loop with nothing to do.
bool WaitsInPoll(pid_t thread);

// Runs a command (xdotool, xprop, ...) and returns what it printed.
std::string RunCommand(const std::string& command);

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};
Rgb ScreenPixel(int x, int y);

// The X window id of our window with this title (xdotool).
std::string XWindowId(const std::string& title);

}  // namespace windows_testing
