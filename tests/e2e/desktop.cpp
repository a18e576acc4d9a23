/*
 * Drives the display by running command-line tools through RunCommand and reading their text
 * output or exit code. Windows are passed around as the id strings that xdotool prints, from
 * VisibleWindows into the other calls. The waiting functions repeat such queries through
 * WaitUntil, so each poll starts a new process.
 */
#include "desktop.h"

namespace e2e {

namespace {

// The "=" belongs to the prefix compared, so "WIDTH=640" gives 640 for the key "WIDTH" only.
std::optional<int> ShellValue(const std::string& output, const std::string& key) {
  for (const std::string& line : SplitLines(output)) {
    if (line.rfind(key + "=", 0) == 0) return std::stoi(line.substr(key.size() + 1));
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> VisibleWindows(const std::string& name) {
  // `name` becomes part of a regular expression, so special characters in it keep their meaning. A
  // failed search prints no ids and gives an empty list.
  return SplitLines(RunCommand({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}).output);
}

std::optional<std::string> WaitForWindow(const std::string& name, std::chrono::milliseconds timeout) {
  std::vector<std::string> windows;
  WaitUntil([&] { return !(windows = VisibleWindows(name)).empty(); }, timeout);
  if (windows.empty()) return std::nullopt;
  // A window just mapped may still be on its way to its place: wait until it stays put.
  std::optional<Area> last;
  // Settled means two polls in a row with the same position and size, so the first poll never
  // suffices. A window still moving after 2 s is returned all the same.
  WaitUntil(
      [&] {
        const std::optional<Area> now = GeometryOf(windows.front());
        const bool settled = now && last && now->left == last->left && now->top == last->top &&
                             now->Width() == last->Width() && now->Height() == last->Height();
        last = now;
        return settled;
      },
      2s);
  return windows.front();
}

bool WaitForNoWindow(const std::string& name, std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return VisibleWindows(name).empty(); }, timeout);
}

std::optional<Area> GeometryOf(const std::string& window) {
  const std::string output = RunCommand({"xdotool", "getwindowgeometry", "--shell", window}).output;
  auto x = ShellValue(output, "X"), y = ShellValue(output, "Y");
  auto width = ShellValue(output, "WIDTH"), height = ShellValue(output, "HEIGHT");
  if (!x || !y || !width || !height) return std::nullopt;
  // With X=10 and WIDTH=640 the right edge is 650, the first column outside.
  return Area{*x, *y, *x + *width, *y + *height};
}

bool WaitForHeight(const std::string& window, int height, std::chrono::milliseconds timeout) {
  return WaitUntil(
      [&] {
        auto geometry = GeometryOf(window);
        return geometry && geometry->Height() == height;
      },
      timeout);
}

// Without --sync: xdotool waits for ever for a pointer that is already there.
void ClickAt(int x, int y) {
  RunCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

void MoveTo(int x, int y) { RunCommand({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}); }

void PressKey(const std::string& window, const std::string& key) {
  // Waits until the window is active, since PressKeys sends to whatever has the focus.
  RunCommand({"xdotool", "windowactivate", "--sync", window});
  PressKeys(key);
}

void PressKeys(const std::string& keys) { RunCommand({"xdotool", "key", "--clearmodifiers", keys}); }

void TypeText(const std::string& text) { RunCommand({"xdotool", "type", "--delay", "20", text}); }

bool IsMinimised(const std::string& window) {
  return RunCommand({"xprop", "-id", window, "_NET_WM_STATE"}).output.find("_NET_WM_STATE_HIDDEN") !=
         std::string::npos;
}

bool IsViewable(const std::string& window) {
  // For a window that no longer exists the text is missing too, so the answer is false.
  return RunCommand({"xwininfo", "-id", window}).output.find("Map State: IsViewable") != std::string::npos;
}

bool SaveScreenshot(const std::string& path) { return SaveWindowShot("root", path); }

bool SaveWindowShot(const std::string& window, const std::string& path) {
  // A run stopped at the time limit has exit code -1 and counts as failed.
  return RunCommand({"import", "-window", window, path}).exitCode == 0;
}

}  // namespace e2e
