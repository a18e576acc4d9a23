// What a person at the display does and sees, through xdotool, xprop and import.
// Window names are matched whole (an anchored regular expression).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "child_process.h"

namespace e2e {

// A rectangle on the screen or in a window: left and top inside, right and bottom outside.
struct Area {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// Viewable windows titled `name`.
std::vector<std::string> VisibleWindows(const std::string& name);
// The one viewable window titled `name`, once it is there and has settled in its place.
std::optional<std::string> WaitForWindow(const std::string& name, std::chrono::milliseconds timeout = 10s);
// True once no viewable window is titled `name`.
bool WaitForNoWindow(const std::string& name, std::chrono::milliseconds timeout = 10s);

// The screen area the window covers.
std::optional<Area> GeometryOf(const std::string& window);
// Waits until the window has the given height; false when it does not get it in time.
bool WaitForHeight(const std::string& window, int height, std::chrono::milliseconds timeout = 5s);

// Moves the pointer to screen position (x, y) and clicks the left button.
void ClickAt(int x, int y);
// Moves the pointer to screen position (x, y) without clicking.
void MoveTo(int x, int y);
// Gives the window the keyboard focus and presses `key` ("Escape", "Return").
void PressKey(const std::string& window, const std::string& key);

// Presses `keys` ("ctrl+a") and types `text` where the keyboard focus is.
void PressKeys(const std::string& keys);
void TypeText(const std::string& text);

// The window manager keeps it iconified (hidden) or not.
bool IsMinimised(const std::string& window);
bool IsViewable(const std::string& window);

// A screenshot of the whole screen, or of one window's contents wherever it stands,
// as PNG; false when it could not be taken.
bool SaveScreenshot(const std::string& path);
bool SaveWindowShot(const std::string& window, const std::string& path);

}  // namespace e2e
