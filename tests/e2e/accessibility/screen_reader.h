// What a screen reader sees of a program, through AT-SPI (libatspi): its
// window's controls with role, name, states and value, their actions, and the
// events the program raises.
#pragma once

#include <atspi/atspi.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace accessibility_testing {

using namespace std::chrono_literals;

// One control as AT-SPI shows it.
struct Seen {
  std::string role;  // AT-SPI's role name: "push button", "link", "label", "entry", "progress bar"
  std::string name;
  bool focusable = false;
  bool focused = false;
  bool enabled = false;
  bool showing = false;
  std::vector<std::string> actions;
  std::optional<double> value;
  std::string text;  // an entry's text
};

// An event as the screen reader receives it.
struct Heard {
  std::string type;    // "object:property-change:accessible-name", ...
  std::string source;  // the name of the object it came from
};

class ScreenReader {
 public:
  // Connects to the accessibility bus and starts listening to the events that
  // announce live changes.
  ScreenReader();
  ~ScreenReader();
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  // The top-level window `title` of the process `pid`, once AT-SPI shows it.
  bool FindWindow(pid_t pid, const std::string& title, std::chrono::milliseconds timeout = 15s);
  // The window's controls (those with a role a screen reader reads), depth first.
  std::vector<Seen> Controls();
  // Does the first action of the control with `role` and `name`; false when there is none.
  bool Act(const std::string& role, const std::string& name);
  // Waits (handling events) until `condition` holds over the window's controls.
  bool WaitUntil(const std::function<bool(const std::vector<Seen>&)>& condition,
                 std::chrono::milliseconds timeout = 15s);
  // The events heard since the last call.
  std::vector<Heard> TakeHeard();

 private:
  static void OnEvent(AtspiEvent* event, void* self);
  void Pump(std::chrono::milliseconds duration);
  AtspiAccessible* FindControl(const std::string& role, const std::string& name);

  AtspiAccessible* window_ = nullptr;
  AtspiEventListener* listener_ = nullptr;
  std::vector<Heard> heard_;
};

// The control with `role` and `name` among `controls`, if there is one.
std::optional<Seen> Find(const std::vector<Seen>& controls, const std::string& role, const std::string& name);
// The focused control among `controls`, if any.
std::optional<Seen> FocusedControl(const std::vector<Seen>& controls);

}  // namespace accessibility_testing
