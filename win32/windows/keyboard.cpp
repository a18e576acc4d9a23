/*
 * Translates GDK key events into virtual-key codes and typed text, and remembers which keys are
 * down. The code comes from the key's symbol without modifiers, so it names the key and not the
 * character, while the text comes from the symbol with modifiers applied. The two are linked: the
 * text function takes the virtual key already found, to pick out control codes. The down states
 * are kept apart from both and change only when a caller records them; mouse buttons share the
 * same table through their own virtual keys.
 */
#include "keyboard.h"

#include <array>
#include <atomic>

namespace win32::windows {
namespace {

// Indexed by the low byte of the virtual key. Atomic, so that a thread may read a state while
// another records one.
std::array<std::atomic<bool>, 256> keysDown{};

UINT FunctionOrEditingKey(guint keyval) {
  // Relies on both ranges being consecutive: F5 is four past F1 in GDK and in Windows alike.
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return VK_F1 + (keyval - GDK_KEY_F1);
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return VK_NUMPAD0 + (keyval - GDK_KEY_KP_0);
  switch (keyval) {
    case GDK_KEY_Return: case GDK_KEY_KP_Enter: return VK_RETURN;
    case GDK_KEY_Escape: return VK_ESCAPE;
    // Shift+Tab usually arrives as ISO_Left_Tab; both are the same key to Windows.
    case GDK_KEY_Tab: case GDK_KEY_ISO_Left_Tab: return VK_TAB;
    case GDK_KEY_BackSpace: return VK_BACK;
    case GDK_KEY_Delete: case GDK_KEY_KP_Delete: return VK_DELETE;
    case GDK_KEY_Insert: case GDK_KEY_KP_Insert: return VK_INSERT;
    case GDK_KEY_Home: case GDK_KEY_KP_Home: return VK_HOME;
    case GDK_KEY_End: case GDK_KEY_KP_End: return VK_END;
    case GDK_KEY_Page_Up: case GDK_KEY_KP_Page_Up: return VK_PRIOR;
    case GDK_KEY_Page_Down: case GDK_KEY_KP_Page_Down: return VK_NEXT;
    case GDK_KEY_Left: case GDK_KEY_KP_Left: return VK_LEFT;
    case GDK_KEY_Right: case GDK_KEY_KP_Right: return VK_RIGHT;
    case GDK_KEY_Up: case GDK_KEY_KP_Up: return VK_UP;
    case GDK_KEY_Down: case GDK_KEY_KP_Down: return VK_DOWN;
    case GDK_KEY_space: return VK_SPACE;
    case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: return VK_SHIFT;
    case GDK_KEY_Control_L: case GDK_KEY_Control_R: return VK_CONTROL;
    case GDK_KEY_Alt_L: case GDK_KEY_Alt_R: case GDK_KEY_Meta_L: case GDK_KEY_Meta_R: return VK_MENU;
    case GDK_KEY_Super_L: return VK_LWIN;
    case GDK_KEY_Super_R: return VK_RWIN;
    case GDK_KEY_Menu: return VK_APPS;
    case GDK_KEY_Caps_Lock: return VK_CAPITAL;
    case GDK_KEY_Pause: return VK_PAUSE;
    case GDK_KEY_KP_Multiply: return VK_MULTIPLY;
    case GDK_KEY_KP_Add: return VK_ADD;
    case GDK_KEY_KP_Subtract: return VK_SUBTRACT;
    case GDK_KEY_KP_Decimal: return VK_DECIMAL;
    case GDK_KEY_KP_Divide: return VK_DIVIDE;
    default: return 0;
  }
}

// The US layout's punctuation keys (VK_OEM_*).
UINT PunctuationKey(guint keyval) {
  switch (keyval) {
    case GDK_KEY_semicolon: return 0xBA;
    case GDK_KEY_equal: return 0xBB;
    case GDK_KEY_comma: return 0xBC;
    case GDK_KEY_minus: return 0xBD;
    case GDK_KEY_period: return 0xBE;
    case GDK_KEY_slash: return 0xBF;
    case GDK_KEY_grave: return 0xC0;
    case GDK_KEY_bracketleft: return 0xDB;
    case GDK_KEY_backslash: return 0xDC;
    case GDK_KEY_bracketright: return 0xDD;
    case GDK_KEY_apostrophe: return 0xDE;
    default: return 0;
  }
}

// Looks the hardware key up again with no modifiers but in the same layout group. On a US layout
// Shift+1 arrives as an exclamation mark and comes back as 1, so its virtual key is the digit's.
guint UnshiftedKeyval(const GdkEventKey* event) {
  guint keyval = event->keyval;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
  gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, static_cast<GdkModifierType>(0),
                                      event->group, &keyval, nullptr, nullptr, nullptr);
  return keyval;
}

}  // namespace

UINT VirtualKey(const GdkEventKey* event) {
  guint keyval = UnshiftedKeyval(event);
  // Letters of either case give the capital's code, as Windows has one virtual key per letter.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + (keyval - GDK_KEY_a);
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 'A' + (keyval - GDK_KEY_A);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + (keyval - GDK_KEY_0);
  if (UINT key = FunctionOrEditingKey(keyval)) return key;
  return PunctuationKey(keyval);
}

std::string TypedCharacters(const GdkEventKey* event, UINT virtualKey) {
  switch (virtualKey) {
    case VK_RETURN: return "\r";
    case VK_BACK: return "\b";
    case VK_TAB: return "\t";
    case VK_ESCAPE: return "\x1b";
    default: break;
  }
  // Ctrl+letter types a control code: Ctrl+C gives 'C' - 'A' + 1 = 3. Other keys with Ctrl type
  // nothing, except the four handled above.
  if (event->state & GDK_CONTROL_MASK) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return std::string(1, static_cast<char>(virtualKey - 'A' + 1));
    return {};
  }
  // Uses the event's own symbol, with Shift and Caps Lock applied, so Shift+A types a capital.
  gunichar character = gdk_keyval_to_unicode(event->keyval);
  // 0 means the symbol has no character, as with arrows and modifiers; it falls under the same
  // test as the control characters.
  if (character < 0x20 || character == 0x7F) return {};
  // g_unichar_to_utf8 writes up to six bytes without a terminator, so its return value gives the
  // string's length.
  char utf8[6];
  return std::string(utf8, static_cast<std::size_t>(g_unichar_to_utf8(character, utf8)));
}

// The exchange sets the new state and fetches the old one in a single step.
bool RecordKey(UINT virtualKey, bool down) { return keysDown[virtualKey & 0xFF].exchange(down); }

}  // namespace win32::windows

SHORT WINAPI GetKeyState(int nVirtKey) {
  // The high bit marks a key that is down, which makes the SHORT negative. The low bit, Windows'
  // toggle state, stays 0.
  return win32::windows::keysDown[static_cast<UINT>(nVirtKey) & 0xFF] ? static_cast<SHORT>(0x8000) : 0;
}
