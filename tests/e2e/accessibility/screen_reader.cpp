/*
 * Plays a screen reader for tests: it finds a window through AT-SPI, copies its controls into
 * plain Seen records, acts on them and notes the events it hears. FindWindow has to succeed first,
 * because without window_ there are no controls to list, find or act on. Pump runs the GLib main
 * context, through which events reach OnEvent and collect in heard_ until TakeHeard empties it.
 */
#include "screen_reader.h"

#include <thread>

namespace accessibility_testing {
namespace {

// The constructor and the destructor both go through this list, so a type added here is registered
// and deregistered alike.
constexpr const char* kEventTypes[] = {
    "object:property-change:accessible-name", "object:property-change:accessible-value", "object:value-changed",
    "object:children-changed",                "object:visible-data-changed",             "object:state-changed:focused",
};

// Takes ownership of a string from AT-SPI: copies it, then frees it. Null, as a failed query
// gives, becomes an empty string; g_free accepts null.
std::string Owned(gchar* text) {
  std::string result = text != nullptr ? text : "";
  g_free(text);
  return result;
}

// Decides what Walk reports. An object with another role, such as a container, is passed over, but
// its children are still walked.
bool ReadsRole(AtspiRole role) {
  return role == ATSPI_ROLE_PUSH_BUTTON || role == ATSPI_ROLE_LINK || role == ATSPI_ROLE_LABEL ||
         role == ATSPI_ROLE_ENTRY || role == ATSPI_ROLE_TEXT || role == ATSPI_ROLE_PROGRESS_BAR;
}

// Copies the object's state into a record that holds no reference to it, so a Seen stays usable
// after the control is gone. Actions and value are filled in just for objects that offer those
// interfaces.
Seen Read(AtspiAccessible* object) {
  Seen seen;
  seen.role = Owned(atspi_accessible_get_role_name(object, nullptr));
  seen.name = Owned(atspi_accessible_get_name(object, nullptr));
  if (AtspiStateSet* states = atspi_accessible_get_state_set(object)) {
    seen.focusable = atspi_state_set_contains(states, ATSPI_STATE_FOCUSABLE);
    seen.focused = atspi_state_set_contains(states, ATSPI_STATE_FOCUSED);
    seen.enabled = atspi_state_set_contains(states, ATSPI_STATE_ENABLED);
    seen.showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
    g_object_unref(states);
  }
  if (AtspiAction* action = atspi_accessible_get_action_iface(object)) {
    gint count = atspi_action_get_n_actions(action, nullptr);
    for (gint i = 0; i < count; ++i) seen.actions.push_back(Owned(atspi_action_get_action_name(action, i, nullptr)));
    g_object_unref(action);
  }
  if (AtspiValue* value = atspi_accessible_get_value_iface(object)) {
    seen.value = atspi_value_get_current_value(value, nullptr);
    g_object_unref(value);
  }
  if (seen.role == "text" || seen.role == "entry") {
    if (AtspiText* text = atspi_accessible_get_text_iface(object)) {
      // The end offset -1 stands for the end of the text.
      seen.text = Owned(atspi_text_get_text(text, 0, -1, nullptr));
      g_object_unref(text);
    }
  }
  return seen;
}

// Depth first over the objects a screen reader would read, with their objects.
void Walk(AtspiAccessible* object, const std::function<void(AtspiAccessible*)>& visit, int depth = 0) {
  // Bounds the recursion even if the tree leads back into itself: the window's children are read
  // at depth 0, the last level at depth 20.
  if (depth > 20) return;
  gint count = atspi_accessible_get_child_count(object, nullptr);
  for (gint i = 0; i < count; ++i) {
    AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, nullptr);
    if (child == nullptr) continue;
    if (ReadsRole(atspi_accessible_get_role(child, nullptr))) visit(child);
    Walk(child, visit, depth + 1);
    // Walk gives up its reference here, so a visitor that keeps the object must take its own.
    g_object_unref(child);
  }
}

}  // namespace

ScreenReader::ScreenReader() {
  atspi_init();
  // The listener hands this pointer back to OnEvent, so the reader must stay at the same address
  // while it is registered.
  listener_ = atspi_event_listener_new(&ScreenReader::OnEvent, this, nullptr);
  for (const char* type : kEventTypes) atspi_event_listener_register(listener_, type, nullptr);
}

ScreenReader::~ScreenReader() {
  // Deregistering comes first, so that no event is sent to a reader that is being destroyed.
  for (const char* type : kEventTypes) atspi_event_listener_deregister(listener_, type, nullptr);
  g_object_unref(listener_);
  if (window_) g_object_unref(window_);
}

void ScreenReader::OnEvent(AtspiEvent* event, void* self) {
  auto* reader = static_cast<ScreenReader*>(self);
  std::string source = event->source ? Owned(atspi_accessible_get_name(event->source, nullptr)) : "";
  reader->heard_.push_back(Heard{event->type ? event->type : "", source});
  // The callback owns the event and frees it, after the type and the source's name have been
  // copied.
  g_boxed_free(ATSPI_TYPE_EVENT, event);
}

void ScreenReader::Pump(std::chrono::milliseconds duration) {
  auto end = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < end) {
    // The iteration does not block and returns false when nothing was ready. Pending events are
    // thus handled without a pause, and the sleep keeps an idle wait from spinning.
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(10ms);
  }
}

// Searches the applications of the process for a window with exactly this title, again after every
// 200 ms of pumping until the timeout. A window found earlier is kept and not searched for again.
bool ScreenReader::FindWindow(pid_t pid, const std::string& title, std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    gint applications = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint i = 0; i < applications && !window_; ++i) {
      AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
      if (application == nullptr) continue;
      if (static_cast<pid_t>(atspi_accessible_get_process_id(application, nullptr)) == pid) {
        gint windows = atspi_accessible_get_child_count(application, nullptr);
        for (gint w = 0; w < windows && !window_; ++w) {
          AtspiAccessible* window = atspi_accessible_get_child_at_index(application, w, nullptr);
          if (window && Owned(atspi_accessible_get_name(window, nullptr)) == title) {
            // The reference from the lookup passes to window_ and is released in the destructor;
            // windows that do not match are released at once.
            window_ = window;
          } else if (window) {
            g_object_unref(window);
          }
        }
      }
      g_object_unref(application);
    }
    g_object_unref(desktop);
    if (window_) return true;
    Pump(200ms);
  }
  return false;
}

std::vector<Seen> ScreenReader::Controls() {
  std::vector<Seen> controls;
  if (window_) Walk(window_, [&controls](AtspiAccessible* object) { controls.push_back(Read(object)); });
  return controls;
}

AtspiAccessible* ScreenReader::FindControl(const std::string& role, const std::string& name) {
  AtspiAccessible* found = nullptr;
  if (!window_) return nullptr;
  Walk(window_, [&](AtspiAccessible* object) {
    // Walk cannot be stopped early, so later visits return here and the first match in depth-first
    // order wins.
    if (found) return;
    if (Owned(atspi_accessible_get_role_name(object, nullptr)) == role &&
        Owned(atspi_accessible_get_name(object, nullptr)) == name) {
      // This extra reference outlives the walk; the caller has to release it, as Act does.
      found = static_cast<AtspiAccessible*>(g_object_ref(object));
    }
  });
  return found;
}

bool ScreenReader::Act(const std::string& role, const std::string& name) {
  AtspiAccessible* control = FindControl(role, name);
  if (!control) return false;
  AtspiAction* action = atspi_accessible_get_action_iface(control);
  // Index 0 is the control's first action, the one listed first in Seen::actions. A control
  // without actions gives false.
  bool done = action && atspi_action_do_action(action, 0, nullptr);
  if (action) g_object_unref(action);
  g_object_unref(control);
  return done;
}

bool ScreenReader::WaitUntil(const std::function<bool(const std::vector<Seen>&)>& condition,
                             std::chrono::milliseconds timeout) {
  auto end = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the clock, so even a zero timeout checks the controls once.
  do {
    if (condition(Controls())) return true;
    Pump(100ms);
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

std::vector<Heard> ScreenReader::TakeHeard() {
  // Gives events still on their way 50 ms to arrive. The swap then empties heard_, so an event is
  // handed out once.
  Pump(50ms);
  std::vector<Heard> heard;
  heard.swap(heard_);
  return heard;
}

std::optional<Seen> Find(const std::vector<Seen>& controls, const std::string& role, const std::string& name) {
  for (const Seen& seen : controls) {
    if (seen.role == role && seen.name == name) return seen;
  }
  return std::nullopt;
}

// Also empty when the focus is on an object whose role ReadsRole leaves out, if the list came from
// Controls.
std::optional<Seen> FocusedControl(const std::vector<Seen>& controls) {
  for (const Seen& seen : controls) {
    if (seen.focused) return seen;
  }
  return std::nullopt;
}

}  // namespace accessibility_testing
