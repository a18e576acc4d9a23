/*
 * Creates windows whose messages land in one shared log, and waits on the X display by running
 * command-line tools. Registering a class resets the log, the hook and the hit-test answer, so a
 * test sets its hook after showing its window. The waits are built on PumpUntil, which dispatches
 * messages on the calling thread while it polls a condition.
 */
#include "desktop.h"

#include <cstdio>
#include <fstream>
#include <thread>

namespace windows_testing {

LRESULT hitTestAnswer = HTCLIENT;
std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> hook;

std::vector<Received>& Log() {
  static std::vector<Received> log;
  return log;
}

std::vector<Received> LogOf(UINT message) {
  std::vector<Received> found;
  for (const Received& received : Log()) {
    if (received.message == message) found.push_back(received);
  }
  return found;
}

namespace {

// Logging comes first, so a hook already finds its own message in the log. A hook that returns
// true also overrides hitTestAnswer.
LRESULT CALLBACK Record(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().push_back({hwnd, message, wParam, lParam});
  LRESULT result = 0;
  if (hook && hook(hwnd, message, wParam, lParam, &result)) return result;
  if (message == WM_NCHITTEST) return hitTestAnswer;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

const char* Register(const char* name, UINT style) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = style;
  windowClass.lpfnWndProc = Record;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name;
  RegisterClassExA(&windowClass);  // a second registration fails harmlessly
  Log().clear();
  hitTestAnswer = HTCLIENT;
  hook = nullptr;
  return name;
}

}  // namespace

const char* RecordingClass() { return Register("RecordingWindow", CS_DBLCLKS); }

const char* RecordingClassWithoutDoubleClicks() { return Register("RecordingWindowSingle", 0); }

HWND ShowTestWindow(int x, int y, int width, int height, DWORD exStyle) {
  static int counter = 0;
  std::string title = "test window " + std::to_string(++counter);
  // RecordingClass() runs before the window exists, so the log it clears then collects the
  // creation messages.
  HWND hwnd = CreateWindowExA(exStyle, RecordingClass(), title.c_str(), WS_POPUP | WS_VISIBLE, x, y, width, height,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (hwnd == nullptr) return nullptr;
  WaitUntilPlaced(hwnd, title, x, y);
  // Caught up: the display's reports have given the window its size, and it has had its paint.
  PumpUntil([&] {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return rect.right - rect.left == width && rect.bottom - rect.top == height && !GetUpdateRect(hwnd, nullptr, FALSE);
  });
  return hwnd;
}

bool WaitUntilPlaced(HWND hwnd, const std::string& title, int x, int y) {
  std::string id;
  if (!PumpUntil([&] { return !(id = XWindowId(title)).empty(); })) return false;
  // Whole-number scale: at 192 DPI it is 192 / 96 = 2, so a window at (100, 50) is looked for as
  // "200,100".
  const int scale = static_cast<int>(GetDpiForWindow(hwnd) / USER_DEFAULT_SCREEN_DPI);
  return PumpUntil([&] {
    return RunCommand("xdotool getwindowgeometry " + id)
               .find(std::to_string(x * scale) + "," + std::to_string(y * scale)) != std::string::npos;
  });
}

// The condition is tested before the clock, so one that already holds succeeds without dispatching
// anything.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void PumpFor(std::chrono::milliseconds time) {
  auto end = std::chrono::steady_clock::now() + time;
  // The extra second lets the condition, not the limit, end the wait: 200 ms ends just past 200,
  // well before 1200.
  PumpUntil([&] { return std::chrono::steady_clock::now() > end; }, time + std::chrono::seconds(1));
}

bool WaitsInPoll(pid_t thread) {
  // The kernel names here the function the thread sleeps in. An unreadable file leaves the string
  // empty, which gives false.
  std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/wchan");
  std::string waitsIn;
  file >> waitsIn;
  return waitsIn.find("poll") != std::string::npos;
}

std::string RunCommand(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    std::size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
    pclose(pipe);
  }
  return output;
}

Rgb ScreenPixel(int x, int y) {
  std::string bytes =
      RunCommand("import -window root -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) + " -depth 8 rgb:-");
  // No real channel is negative, so a failed capture equals no colour.
  if (bytes.size() < 3) return {-1, -1, -1};
  return {static_cast<unsigned char>(bytes[0]), static_cast<unsigned char>(bytes[1]),
          static_cast<unsigned char>(bytes[2])};
}

std::string XWindowId(const std::string& title) {
  std::string ids = RunCommand("xdotool search --onlyvisible --name '^" + title + "$'");
  // Empty output gives an empty id, which WaitUntilPlaced takes as not mapped yet.
  return ids.substr(0, ids.find('\n'));
}

}  // namespace windows_testing
