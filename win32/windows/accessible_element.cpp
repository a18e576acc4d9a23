/*
 * Presents one described element of a window to assistive technology as an ATK object. Each object
 * keeps a copy of its description, and the ATK callbacks answer from that copy without asking the
 * window. An update swaps the copy and signals the differences, while a default action travels the
 * other way, as a message posted to the owner window. Progress bars get a derived type that adds
 * the value interface. Once retired, an object stays valid for those who still hold it but reports
 * itself defunct.
 */
#include "accessible_element.h"

#include <string>

namespace win32::windows {
namespace {

struct ElementData {
  AccessibleElement element;
  HWND owner = nullptr;
  int index = 0;
  bool defunct = false;
};

struct Element {
  AtkObject parent;
  // Held by pointer because GObject hands out zeroed memory and runs no C++ constructors, which
  // the strings in ElementData need.
  ElementData* data;
};

struct ElementClass {
  AtkObjectClass parent_class;
};

// A progress bar: an element with a value.
struct ValueElement {
  // The base instance must come first: DataOf casts a ValueElement to Element as well.
  Element parent;
};

struct ValueElementClass {
  ElementClass parent_class;
};

void ElementComponentInit(AtkComponentIface* iface);
void ElementActionInit(AtkActionIface* iface);
void ValueInit(AtkValueIface* iface);

G_DEFINE_TYPE_WITH_CODE(Element, win32_accessible_element, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, ElementComponentInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, ElementActionInit))

G_DEFINE_TYPE_WITH_CODE(ValueElement, win32_accessible_value_element, win32_accessible_element_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_VALUE, ValueInit))

ElementData& DataOf(gpointer object) { return *reinterpret_cast<Element*>(object)->data; }

AtkRole AtkRoleOf(LONG role) {
  switch (role) {
    case ROLE_SYSTEM_PUSHBUTTON: return ATK_ROLE_PUSH_BUTTON;
    case ROLE_SYSTEM_LINK: return ATK_ROLE_LINK;
    case ROLE_SYSTEM_STATICTEXT: return ATK_ROLE_LABEL;
    case ROLE_SYSTEM_TEXT: return ATK_ROLE_ENTRY;
    case ROLE_SYSTEM_PROGRESSBAR: return ATK_ROLE_PROGRESS_BAR;
    default: return ATK_ROLE_UNKNOWN;
  }
}

// The ATK states that a Windows state stands for; `state` is STATE_SYSTEM_*.
struct StateMapping {
  AtkStateType atk;
  DWORD state;
  // False for a state that holds while the Windows bit is clear: without STATE_SYSTEM_UNAVAILABLE
  // an element is both enabled and sensitive.
  bool whenSet;
};
constexpr StateMapping kStates[] = {
    {ATK_STATE_ENABLED, STATE_SYSTEM_UNAVAILABLE, false},  {ATK_STATE_SENSITIVE, STATE_SYSTEM_UNAVAILABLE, false},
    {ATK_STATE_SHOWING, STATE_SYSTEM_OFFSCREEN, false},    {ATK_STATE_FOCUSABLE, STATE_SYSTEM_FOCUSABLE, true},
    {ATK_STATE_FOCUSED, STATE_SYSTEM_FOCUSED, true},
};

bool HasState(DWORD state, const StateMapping& mapping) { return ((state & mapping.state) != 0) == mapping.whenSet; }

void ElementFinalize(GObject* object) {
  delete reinterpret_cast<Element*>(object)->data;
  // The parent's finalize comes last, after this type's own data is gone.
  G_OBJECT_CLASS(win32_accessible_element_parent_class)->finalize(object);
}

gint IndexInParent(AtkObject* object) { return DataOf(object).index; }

// Builds a new set on each call, and the caller owns it. A defunct element reports DEFUNCT alone,
// whatever its last description said.
AtkStateSet* StateSetOf(AtkObject* object) {
  AtkStateSet* set = atk_state_set_new();
  const ElementData& data = DataOf(object);
  if (data.defunct) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  atk_state_set_add_state(set, ATK_STATE_VISIBLE);
  for (const StateMapping& mapping : kStates) {
    if (HasState(data.element.state, mapping)) atk_state_set_add_state(set, mapping.atk);
  }
  return set;
}

void win32_accessible_element_class_init(ElementClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = ElementFinalize;
  ATK_OBJECT_CLASS(klass)->get_index_in_parent = IndexInParent;
  ATK_OBJECT_CLASS(klass)->ref_state_set = StateSetOf;
}

// Runs for progress bars too, since GObject initializes the base type first; that is why the
// derived type's init has nothing to allocate.
void win32_accessible_element_init(Element* element) { element->data = new ElementData; }

void win32_accessible_value_element_class_init(ValueElementClass*) {}
void win32_accessible_value_element_init(ValueElement*) {}

// ---- AtkComponent: the element's rectangle, in the coordinates asked for.
void Extents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coordinates) {
  const ElementData& data = DataOf(component);
  const RECT& bounds = data.element.bounds;
  *x = bounds.left;
  *y = bounds.top;
  *width = bounds.right - bounds.left;
  *height = bounds.bottom - bounds.top;
  // The stored bounds are relative to the client area. Screen coordinates need the origin of the
  // drawing area's GDK window added: a left of 10 with an origin of 200 gives 210.
  if (coordinates != ATK_XY_SCREEN) return;
  WindowRef window = WindowExists(data.owner) ? FindWindow(data.owner) : nullptr;
  GdkWindow* gdkWindow = window && window->area ? gtk_widget_get_window(window->area) : nullptr;
  if (gdkWindow == nullptr) return;
  gint originX = 0;
  gint originY = 0;
  gdk_window_get_origin(gdkWindow, &originX, &originY);
  *x += originX;
  *y += originY;
}

void ElementComponentInit(AtkComponentIface* iface) { iface->get_extents = Extents; }

// ---- AtkAction: the default action, done by the window as a posted message.
gint ActionCount(AtkAction* action) { return DataOf(action).element.defaultAction.empty() ? 0 : 1; }

const gchar* ActionName(AtkAction* action, gint index) {
  const ElementData& data = DataOf(action);
  return index == 0 && !data.element.defaultAction.empty() ? data.element.defaultAction.c_str() : nullptr;
}

// TRUE means only that the message was queued; the window acts on it later, from its message loop.
// The child id in wParam tells it which element is meant.
gboolean DoAction(AtkAction* action, gint index) {
  const ElementData& data = DataOf(action);
  if (index != 0 || data.defunct || data.element.defaultAction.empty()) return FALSE;
  return PostMessageA(data.owner, kAccessibleDefaultActionMessage, static_cast<WPARAM>(data.element.childId), 0);
}

void ElementActionInit(AtkActionIface* iface) {
  iface->get_n_actions = ActionCount;
  iface->get_name = ActionName;
  iface->get_localized_name = ActionName;
  iface->do_action = DoAction;
}

// ---- AtkValue: percent, 0 to 100.
constexpr double kMinimum = 0;
constexpr double kMaximum = 100;

// The GValue must arrive zeroed, as g_value_init accepts no value that already has a type.
void SetDouble(GValue* value, double number) {
  g_value_init(value, G_TYPE_DOUBLE);
  g_value_set_double(value, number);
}

void CurrentValue(AtkValue* object, GValue* value) { SetDouble(value, DataOf(object).element.value); }
void MinimumValue(AtkValue*, GValue* value) { SetDouble(value, kMinimum); }
void MaximumValue(AtkValue*, GValue* value) { SetDouble(value, kMaximum); }

// No text beside the value: its range already says it is a percentage, and the
// accessibility bridge does not free a text handed out here (LeakSanitizer saw it).
void ValueAndText(AtkValue* object, gdouble* value, gchar** text) {
  *value = DataOf(object).element.value;
  if (text != nullptr) *text = nullptr;
}

// A new range for each call, which the caller frees.
AtkRange* Range(AtkValue*) { return atk_range_new(kMinimum, kMaximum, nullptr); }

void ValueInit(AtkValueIface* iface) {
  iface->get_current_value = CurrentValue;
  iface->get_minimum_value = MinimumValue;
  iface->get_maximum_value = MaximumValue;
  iface->get_value_and_text = ValueAndText;
  iface->get_range = Range;
}

// Compares the ATK states rather than the raw bits, so one bit can raise two signals: when
// STATE_SYSTEM_UNAVAILABLE appears, ENABLED and SENSITIVE are both told as lost. Bits outside
// kStates raise none.
void AnnounceStateChanges(AtkObject* object, DWORD before, DWORD after) {
  for (const StateMapping& mapping : kStates) {
    bool had = HasState(before, mapping);
    bool has = HasState(after, mapping);
    if (had != has) atk_object_notify_state_change(object, mapping.atk, has);
  }
}

}  // namespace

AtkObject* NewAccessibleElement(const AccessibleElement& element, HWND owner, AtkObject* parent) {
  GType type = element.role == ROLE_SYSTEM_PROGRESSBAR ? win32_accessible_value_element_get_type()
                                                        : win32_accessible_element_get_type();
  auto* object = ATK_OBJECT(g_object_new(type, nullptr));
  ElementData& data = DataOf(object);
  // The description goes in before the ATK setters below, because these notify listeners, who may
  // read the object back at once.
  data.element = element;
  data.owner = owner;
  atk_object_initialize(object, nullptr);
  atk_object_set_parent(object, parent);
  atk_object_set_role(object, AtkRoleOf(element.role));
  atk_object_set_name(object, element.name.c_str());
  return object;
}

void UpdateAccessibleElement(AtkObject* object, const AccessibleElement& element) {
  ElementData& data = DataOf(object);
  // A copy, not a reference, as the next assignment overwrites the stored description. Storing the
  // new one before any signal lets a listener that reads back see the new values.
  AccessibleElement before = data.element;
  data.element = element;
  if (before.role != element.role) atk_object_set_role(object, AtkRoleOf(element.role));
  if (before.name != element.name) atk_object_set_name(object, element.name.c_str());
  AnnounceStateChanges(object, before.state, element.state);
  // Only the progress bar type implements AtkValue, which defines the value-changed signal.
  if (before.value != element.value && element.role == ROLE_SYSTEM_PROGRESSBAR) {
    g_object_notify(G_OBJECT(object), "accessible-value");
    std::string text = std::to_string(element.value) + "%";
    g_signal_emit_by_name(object, "value-changed", static_cast<gdouble>(element.value), text.c_str());
  }
  if (!EqualRect(&before.bounds, &element.bounds)) {
    // ATK wants a width and a height where RECT has edges: a left of 10 and a right of 110 become
    // x 10, width 100. The position stays relative to the client area.
    AtkRectangle rectangle{element.bounds.left, element.bounds.top, element.bounds.right - element.bounds.left,
                           element.bounds.bottom - element.bounds.top};
    g_signal_emit_by_name(object, "bounds-changed", &rectangle);
  }
}

void RetireAccessibleElement(AtkObject* object) {
  // Set before the notification, so a listener that asks for the states during the signal already
  // finds DEFUNCT. From here on DoAction refuses as well.
  DataOf(object).defunct = true;
  atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
}

// The element cannot work out its own position; whoever keeps the list of children must set it
// again whenever the order changes.
void SetAccessibleElementIndex(AtkObject* object, int index) { DataOf(object).index = index; }

}  // namespace win32::windows
