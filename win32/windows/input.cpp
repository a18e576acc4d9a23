// GTK's input events as Windows messages. Mouse messages are hit-tested with
// WM_NCHITTEST first (a caption answer makes them non-client messages, and the
// default procedure then drags the window), then queued like every input message.
#include <cstdlib>

#include "keyboard.h"
#include "window.h"

namespace win32::windows {
namespace {

// A button press with what a later step needs: the GDK button number, the position on the screen
// and the event's timestamp, for telling double clicks and for starting a window drag.
struct Press {
  HWND window = nullptr;
  guint button = 0;
  POINT screen{};
  guint32 time = 0;
};

// User-interface thread only.
Press lastPress;
Press lastClick;  // the press that may start a double click

// The values index the columns of the message tables below, so the order here and there must stay
// the same.
enum class Action { Down, Up, DoubleClick };

// Rows follow GDK's button numbers, 1 left, 2 middle, 3 right. Button 3 with Up reads row 2,
// column 1, which is WM_RBUTTONUP. The number must lie within 1 to 3; both button handlers turn
// others away first.
UINT ClientMessage(guint button, Action action) {
  static constexpr UINT table[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                       {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
                                       {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK}};
  return table[button - 1][static_cast<int>(action)];
}

// Covers the left button only. For the other buttons the handlers pass 0 instead, and PostMouse
// then posts no non-client message.
UINT NonClientMessage(Action action) {
  static constexpr UINT table[3] = {WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK};
  return table[static_cast<int>(action)];
}

UINT VirtualKeyOfButton(guint button) {
  static constexpr UINT keys[3] = {VK_LBUTTON, VK_MBUTTON, VK_RBUTTON};
  return keys[button - 1];
}

// GDK reports the state as it was just before the event, so the button handlers add or remove
// their own button afterwards.
WPARAM KeyState(guint state) {
  WPARAM keys = 0;
  if (state & GDK_BUTTON1_MASK) keys |= MK_LBUTTON;
  if (state & GDK_BUTTON2_MASK) keys |= MK_MBUTTON;
  if (state & GDK_BUTTON3_MASK) keys |= MK_RBUTTON;
  if (state & GDK_SHIFT_MASK) keys |= MK_SHIFT;
  if (state & GDK_CONTROL_MASK) keys |= MK_CONTROL;
  return keys;
}

WPARAM ButtonKey(guint button) {
  static constexpr WPARAM keys[3] = {MK_LBUTTON, MK_MBUTTON, MK_RBUTTON};
  return keys[button - 1];
}

// A window that is gone or disabled gets no input; the handlers then mostly swallow the event.
bool Accepts(const WindowRef& window) { return window != nullptr && !(window->style & WS_DISABLED); }

void Post(HWND target, UINT message, WPARAM wParam, LPARAM lParam, guint32 time, POINT screen,
          std::string characters = {}) {
  Enqueue(MSG{target, message, wParam, lParam, time, screen}, std::move(characters));
}

// One mouse message for the window under the pointer, or for the capturing window.
// Returns the hit-test answer (HTCLIENT under capture).
LRESULT PostMouse(const WindowRef& window, POINT client, POINT screen, UINT clientMessage, UINT nonClientMessage,
                  WPARAM keys, guint32 time) {
  // A capturing window gets client messages wherever the pointer is, and no hit test is made.
  HWND capturing = GetCapture();
  if (capturing != nullptr) {
    POINT point = screen;
    // Converts in place, so it works on a copy: the message also carries the unchanged screen
    // position.
    ScreenToClient(capturing, &point);
    Post(capturing, clientMessage, keys, MAKELPARAM(point.x, point.y), time, screen);
    return HTCLIENT;
  }
  // Sent and not queued, because the answer decides which message to post. The window procedure
  // runs here, so callers must expect the window to have changed or gone afterwards.
  LRESULT hit = SendMessageA(window->handle, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
  if (hit == HTCLIENT) {
    Post(window->handle, clientMessage, keys, MAKELPARAM(client.x, client.y), time, screen);
  } else if (hit > HTCLIENT && nonClientMessage != 0) {
    // Reached for answers above HTCLIENT (1), such as HTCAPTION (2). HTNOWHERE (0) and
    // HTTRANSPARENT (-1) post nothing. Non-client messages carry the hit code in wParam and screen
    // coordinates, not client ones.
    Post(window->handle, nonClientMessage, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y), time, screen);
  }
  return hit;
}

// The press must match lastClick in window and button and be close enough in both time and
// distance. The times are unsigned 32-bit milliseconds, so the difference stays right when the
// clock wraps: 100 after 4294967290 gives 106.
bool IsDoubleClick(const WindowRef& window, const Press& press) {
  // Only classes with CS_DBLCLKS get double clicks; for others the second press is another plain
  // press.
  if (!(window->windowClass->style & CS_DBLCLKS)) return false;
  int distance = 0;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-distance", &distance, nullptr);
  return lastClick.window == press.window && lastClick.button == press.button &&
         press.time - lastClick.time <= GetDoubleClickTime() && std::abs(press.screen.x - lastClick.screen.x) <= distance &&
         std::abs(press.screen.y - lastClick.screen.y) <= distance;
}

gboolean ButtonPressed(GtkWidget*, GdkEventButton* event, gpointer data) {
  // GTK's own double- and triple-press events are not used: Windows' rules decide.
  if (event->type != GDK_BUTTON_PRESS || event->button < 1 || event->button > 3) return TRUE;
  WindowRef window = FindWindow(static_cast<HWND>(data));
  if (!Accepts(window)) return TRUE;
  Press press{window->handle, event->button, POINT{LONG(event->x_root), LONG(event->y_root)}, event->time};
  Action action = IsDoubleClick(window, press) ? Action::DoubleClick : Action::Down;
  // A double click clears the record, so a quick third press counts as a new first one: four fast
  // presses give down, double, down, double.
  lastClick = action == Action::DoubleClick ? Press{} : press;
  // Kept even after a double click, because BeginMoveOrResize needs the latest press when the
  // queued message is handled.
  lastPress = press;
  RecordKey(VirtualKeyOfButton(event->button), true);
  // The event's state does not yet include the button just pressed, so it is added.
  WPARAM keys = KeyState(event->state) | ButtonKey(event->button);
  PostMouse(window, POINT{LONG(event->x), LONG(event->y)}, press.screen, ClientMessage(event->button, action),
            event->button == 1 ? NonClientMessage(action) : 0, keys, event->time);
  return TRUE;
}

gboolean ButtonReleased(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->button < 1 || event->button > 3) return TRUE;
  // Recorded before the window is checked. If the window was disabled or destroyed while the
  // button was held, GetKeyState would otherwise go on reporting it as down.
  RecordKey(VirtualKeyOfButton(event->button), false);
  WindowRef window = FindWindow(static_cast<HWND>(data));
  if (!Accepts(window)) return TRUE;
  // The event's state still includes the button being released, so it is taken out.
  WPARAM keys = KeyState(event->state) & ~ButtonKey(event->button);
  PostMouse(window, POINT{LONG(event->x), LONG(event->y)}, POINT{LONG(event->x_root), LONG(event->y_root)},
            ClientMessage(event->button, Action::Up), event->button == 1 ? NonClientMessage(Action::Up) : 0, keys,
            event->time);
  return TRUE;
}

gboolean PointerMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  WindowRef window = FindWindow(static_cast<HWND>(data));
  if (!Accepts(window)) return TRUE;
  POINT client{LONG(event->x), LONG(event->y)};
  POINT screen{LONG(event->x_root), LONG(event->y_root)};
  WPARAM keys = KeyState(event->state);
  PointerMoved(window, client, keys);
  LRESULT hit = PostMouse(window, client, screen, WM_MOUSEMOVE, WM_NCMOUSEMOVE, keys, event->time);
  // The hit test ran the window procedure, which may have destroyed the window or set the capture,
  // so both are checked anew. Under capture no WM_SETCURSOR is sent and the cursor stays as it is.
  if (GetCapture() == nullptr && window->alive) {
    SendMessageA(window->handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(window->handle), MAKELPARAM(hit, WM_MOUSEMOVE));
  }
  return TRUE;
}

gboolean PointerCrossed(GtkWidget*, GdkEventCrossing* event, gpointer data) {
  WindowRef window = FindWindow(static_cast<HWND>(data));
  // Crossings caused by a grab starting or ending are skipped, as the pointer itself has not
  // moved.
  if (window == nullptr || event->mode != GDK_CROSSING_NORMAL) return FALSE;
  if (event->type == GDK_ENTER_NOTIFY) {
    PointerMoved(window, POINT{LONG(event->x), LONG(event->y)}, KeyState(event->state));
  } else if (event->detail != GDK_NOTIFY_INFERIOR) {
    // GDK_NOTIFY_INFERIOR means the pointer went into a child GDK window, which is still inside
    // this one and so no leave.
    PointerLeft(window);
  }
  return FALSE;
}

gboolean Scrolled(GtkWidget*, GdkEventScroll* event, gpointer data) {
  WindowRef window = FindWindow(static_cast<HWND>(data));
  if (!Accepts(window)) return TRUE;
  int delta = 0;
  if (event->direction == GDK_SCROLL_UP) delta = WHEEL_DELTA;
  if (event->direction == GDK_SCROLL_DOWN) delta = -WHEEL_DELTA;
  // GDK counts downwards as positive, Windows upwards, hence the sign. With WHEEL_DELTA at 120, a
  // delta_y of 0.5 gives -60.
  if (event->direction == GDK_SCROLL_SMOOTH) delta = static_cast<int>(-event->delta_y * WHEEL_DELTA);
  // Nothing is posted for sideways scrolling, or for a smooth step so small that it truncates to
  // 0.
  if (delta == 0) return TRUE;
  POINT screen{LONG(event->x_root), LONG(event->y_root)};
  // The keys go in the low word and the signed distance in the high word, where -120 becomes
  // 0xFF88.
  Post(window->handle, WM_MOUSEWHEEL, MAKEWPARAM(KeyState(event->state), delta), MAKELPARAM(screen.x, screen.y),
       event->time, screen);
  return TRUE;
}

// Keys go to the focused window of this top-level. A text field's keys go on to
// GTK as well, which does the editing, except Tab: as on Windows, the program moves
// the focus; GTK never does.
gboolean KeyChanged(GtkWidget*, GdkEventKey* event, gpointer data) {
  WindowRef window = FindWindow(static_cast<HWND>(data));
  if (!Accepts(window)) return TRUE;
  HWND focus = GetFocus();
  // The focus may be in another top-level window of the program; then this window takes the key
  // itself.
  HWND target = focus != nullptr && GetAncestor(focus, GA_ROOT) == window->handle ? focus : window->handle;
  UINT key = VirtualKey(event);
  bool down = event->type == GDK_KEY_PRESS;
  // The previous state tells a first press from auto-repeat, which GDK delivers as further
  // presses.
  bool wasDown = RecordKey(key, down);
  bool alt = (event->state & GDK_MOD1_MASK) != 0;
  // Windows treats F10 as a system key even without Alt.
  bool system = alt || key == VK_F10;
  // lParam holds a repeat count of 1, the key code in bits 16 to 23 and Alt in bit 29. For key
  // code 0x26 without Alt, the first press gives 0x00260001, a repeat 0x40260001 and the release
  // 0xC0260001.
  DWORD bits = 1 | ((event->hardware_keycode & 0xFF) << 16) | (alt ? 1u << 29 : 0);
  // On release both the previous-state bit (30) and the transition bit (31) are set.
  if (!down) bits |= 3u << 30;
  if (down && wasDown) bits |= 1u << 30;
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  // The typed text is worked out now and queued with the key message, while the GDK event is still
  // at hand.
  Post(target, message, key, static_cast<LPARAM>(bits), event->time, POINT{},
       down ? TypedCharacters(event, key) : std::string());
  // TRUE ends GTK's handling. FALSE is returned only when a window other than this top-level has
  // the focus and the key is not Tab.
  return target == window->handle || key == VK_TAB;
}

// Where the display says the window is. Until a geometry we asked for shows up
// (or a second has passed), older configure events are stale and ignored.
gboolean Configured(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
  WindowRef window = FindWindow(static_cast<HWND>(data));
  if (window == nullptr) return FALSE;
  int x = event->x;
  int y = event->y;
  // Replaces the event's position with the window's origin on the screen, the coordinates the rest
  // of the geometry uses.
  if (GdkWindow* gdkWindow = gtk_widget_get_window(widget)) gdk_window_get_origin(gdkWindow, &x, &y);
  RECT actual{x, y, x + event->width, y + event->height};
  // requestedAt is 0 when no request is pending; otherwise it is a monotonic time in microseconds.
  bool waiting = window->requestedAt != 0 && g_get_monotonic_time() - window->requestedAt < G_USEC_PER_SEC;
  if (waiting && !EqualRect(&actual, &window->requested)) return FALSE;
  // Cleared on a match as well as on a timeout, so later moves by the user are taken at once.
  window->requestedAt = 0;
  ApplyGeometry(window, actual, false);
  return FALSE;
}

gboolean StateChanged(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  WindowRef window = FindWindow(static_cast<HWND>(data));
  if (window == nullptr || !(event->changed_mask & GDK_WINDOW_STATE_ICONIFIED)) return FALSE;
  bool iconic = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  // GTK can report a state that is already known; only a real change sends WM_SIZE.
  if (iconic == window->iconic) return FALSE;
  // Set before the procedure runs, so that code reached from WM_SIZE reads the new state.
  window->iconic = iconic;
  CallProcedure(window, WM_SIZE, iconic ? SIZE_MINIMIZED : SIZE_RESTORED,
                MAKELPARAM(window->Width(), window->Height()));
  return FALSE;
}

void ActiveChanged(GObject* object, GParamSpec*, gpointer data) {
  WindowRef window = FindWindow(static_cast<HWND>(data));
  if (window == nullptr) return;
  bool active = gtk_window_is_active(GTK_WINDOW(object));
  CallProcedure(window, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
}

// Carries GTK's own focus changes, such as a click into a text field, over to Windows' focus. When
// SetFocus causes the change, FocusChanged is reached twice, and the second call returns early
// because the focus is already set.
void GtkFocusMoved(GtkWindow*, GtkWidget* widget, gpointer data) {
  WindowRef window = FindWindow(static_cast<HWND>(data));
  // A null widget means the top-level has no focus widget now; the Windows focus is left where it
  // was.
  if (window == nullptr || widget == nullptr) return;
  // The drawing area stands for the top-level itself; any other widget is traced back to its own
  // window.
  WindowRef focused = widget == window->area ? window : WindowOfWidget(widget);
  if (focused != nullptr) FocusChanged(focused->handle);
}

}  // namespace

void ConnectInput(const WindowRef& window) {
  // The handlers get the handle, not a pointer, and look it up on each event, so an event arriving
  // after the window has gone finds nothing.
  gpointer handle = window->handle;
  // GDK delivers only the events a widget's mask asks for, so a new handler on the area may need
  // its mask bit here.
  gtk_widget_add_events(window->area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                          GDK_SCROLL_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
  g_signal_connect(window->area, "button-press-event", G_CALLBACK(ButtonPressed), handle);
  g_signal_connect(window->area, "button-release-event", G_CALLBACK(ButtonReleased), handle);
  g_signal_connect(window->area, "motion-notify-event", G_CALLBACK(PointerMotion), handle);
  g_signal_connect(window->area, "enter-notify-event", G_CALLBACK(PointerCrossed), handle);
  g_signal_connect(window->area, "leave-notify-event", G_CALLBACK(PointerCrossed), handle);
  g_signal_connect(window->area, "scroll-event", G_CALLBACK(Scrolled), handle);
  // Keys are taken at the top-level, which GTK gives them to before the focused widget, so
  // KeyChanged can decide whether the widget sees them.
  g_signal_connect(window->toplevel, "key-press-event", G_CALLBACK(KeyChanged), handle);
  g_signal_connect(window->toplevel, "key-release-event", G_CALLBACK(KeyChanged), handle);
  g_signal_connect(window->toplevel, "configure-event", G_CALLBACK(Configured), handle);
  g_signal_connect(window->toplevel, "window-state-event", G_CALLBACK(StateChanged), handle);
  g_signal_connect(window->toplevel, "notify::is-active", G_CALLBACK(ActiveChanged), handle);
  g_signal_connect(window->toplevel, "set-focus", G_CALLBACK(GtkFocusMoved), handle);
}

// Hands the drag to the window manager, which needs the button, screen position and time of the
// press that began it. Does nothing unless the last press was in this very top-level window.
void BeginMoveOrResize(const WindowRef& window, LRESULT hitTest) {
  if (!window->IsTopLevel() || lastPress.window != window->handle) return;
  GtkWindow* gtkWindow = GTK_WINDOW(window->toplevel);
  gint button = static_cast<gint>(lastPress.button);
  if (hitTest == HTCAPTION) {
    gtk_window_begin_move_drag(gtkWindow, button, lastPress.screen.x, lastPress.screen.y, lastPress.time);
    return;
  }
  static constexpr struct {
    LRESULT hit;
    GdkWindowEdge edge;
  } edges[] = {{HTLEFT, GDK_WINDOW_EDGE_WEST},         {HTRIGHT, GDK_WINDOW_EDGE_EAST},
               {HTTOP, GDK_WINDOW_EDGE_NORTH},         {HTBOTTOM, GDK_WINDOW_EDGE_SOUTH},
               {HTTOPLEFT, GDK_WINDOW_EDGE_NORTH_WEST}, {HTTOPRIGHT, GDK_WINDOW_EDGE_NORTH_EAST},
               {HTBOTTOMLEFT, GDK_WINDOW_EDGE_SOUTH_WEST}, {HTBOTTOMRIGHT, GDK_WINDOW_EDGE_SOUTH_EAST}};
  // A hit code that is not in the table starts no drag.
  for (const auto& [hit, edge] : edges) {
    if (hit == hitTest) {
      gtk_window_begin_resize_drag(gtkWindow, edge, button, lastPress.screen.x, lastPress.screen.y, lastPress.time);
    }
  }
}

}  // namespace win32::windows

UINT WINAPI GetDoubleClickTime() {
  // Without GTK there are no settings to ask, so a fixed 500 milliseconds is returned.
  if (!win32::windows::GtkReady()) return 500;
  int milliseconds = 400;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &milliseconds, nullptr);
  return static_cast<UINT>(milliseconds);
}
