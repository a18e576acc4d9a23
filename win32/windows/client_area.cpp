// A top-level window's client area: a drawing area whose accessible object has
// the window's accessible tree as its children. The tree is asked of the window
// procedure (WM_GETOBJECT) when assistive technology first looks, and again after
// NotifyWinEvent, on an idle pass, as Windows tells such events out of context.
#include <algorithm>
#include <map>

#include "accessible_element.h"
#include "window.h"

// After the stand-in's headers, as window.h brings in GTK.
#include <gtk/gtk-a11y.h>

namespace win32::windows {
namespace {

struct ClientTree {
  HWND owner = nullptr;
  // While false, nobody has asked for the children, and NotifyWinEvent has nothing to bring up to
  // date.
  bool loaded = false;
  // Folds a burst of events into one pass: three events before the loop goes idle cause one
  // Refresh.
  bool refreshQueued = false;
  std::vector<AtkObject*> children;  // owned, in reading order
};

struct ClientAccessible {
  GtkWidgetAccessible parent;
  ClientTree* tree;
};

struct ClientAccessibleClass {
  GtkWidgetAccessibleClass parent_class;
};

struct ClientArea {
  GtkDrawingArea parent;
};

struct ClientAreaClass {
  GtkDrawingAreaClass parent_class;
};

G_DEFINE_TYPE(ClientAccessible, win32_client_accessible, GTK_TYPE_WIDGET_ACCESSIBLE)
G_DEFINE_TYPE(ClientArea, win32_client_area, GTK_TYPE_DRAWING_AREA)

constexpr char kOwnerKey[] = "win32-owner";
// Carries the element's child id on its ATK object, so that Refresh can match old objects to new
// descriptions.
constexpr char kChildIdKey[] = "win32-child-id";

// The client accessibles that exist, by window: only those hear of changes.
std::map<HWND, AtkObject*>& LiveAccessibles() {
  static std::map<HWND, AtkObject*> live;
  return live;
}

ClientTree& TreeOf(gpointer accessible) { return *reinterpret_cast<ClientAccessible*>(accessible)->tree; }

// The window procedure fills the local tree through the pointer in wParam, so it must do so before
// it returns. A window that is gone yields an empty tree, which makes Refresh remove all children.
AccessibleTree AskTree(HWND owner) {
  AccessibleTree tree;
  WindowRef window = WindowExists(owner) ? FindWindow(owner) : nullptr;
  if (window != nullptr) CallProcedure(window, WM_GETOBJECT, reinterpret_cast<WPARAM>(&tree), kAccessibleTreeObjectId);
  return tree;
}

// A native child window shows its element itself: its own accessible takes the name.
void NameNativeChild(const AccessibleElement& element) {
  WindowRef child = WindowExists(element.window) ? FindWindow(element.window) : nullptr;
  if (child == nullptr || child->entry == nullptr) return;
  AtkObject* accessible = gtk_widget_get_accessible(child->entry);
  const gchar* name = atk_object_get_name(accessible);
  // Set only when different, so that a refresh does not announce an unchanged name.
  if (name == nullptr || element.name != name) atk_object_set_name(accessible, element.name.c_str());
}

// Brings the children in line with the window's tree, telling what changed.
void Refresh(AtkObject* accessible) {
  ClientTree& tree = TreeOf(accessible);
  // Set before any signal: a listener that asks for the children from inside one would otherwise
  // start a second Refresh through EnsureLoaded.
  tree.loaded = true;
  // Child ids are the identity of elements across refreshes, so they must be unique within a
  // window's tree.
  std::map<LONG, AtkObject*> before;
  for (AtkObject* child : tree.children) {
    before[static_cast<LONG>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(child), kChildIdKey)))] = child;
  }
  std::vector<AtkObject*> after;
  std::vector<AtkObject*> added;
  for (const AccessibleElement& element : AskTree(tree.owner)) {
    if (element.window != nullptr) {
      NameNativeChild(element);
      continue;
    }
    auto found = before.find(element.childId);
    if (found != before.end()) {
      UpdateAccessibleElement(found->second, element);
      after.push_back(found->second);
      // What is still in the map after the loop has left the tree.
      before.erase(found);
      continue;
    }
    AtkObject* object = NewAccessibleElement(element, tree.owner, accessible);
    g_object_set_data(G_OBJECT(object), kChildIdKey, GINT_TO_POINTER(element.childId));
    after.push_back(object);
    added.push_back(object);
  }
  std::vector<AtkObject*> removed;
  for (const auto& [id, object] : before) removed.push_back(object);
  // Removals are told with the index each had, last first, so the earlier ones stay right.
  for (int index = static_cast<int>(tree.children.size()) - 1; index >= 0; --index) {
    // With children A, B, C and only B staying, C is told at index 2 and then A at 0.
    AtkObject* child = tree.children[static_cast<std::size_t>(index)];
    if (std::find(removed.begin(), removed.end(), child) == removed.end()) continue;
    RetireAccessibleElement(child);
    g_signal_emit_by_name(accessible, "children-changed::remove", index, child);
    // Gives up the tree's own reference, only after the signal has used the child.
    g_object_unref(child);
  }
  // Replaced before the additions are told, so that ChildAt finds the new objects. Kept children
  // bring their old reference along and new ones the reference from their creation, so none is
  // taken here.
  tree.children = after;
  for (std::size_t index = 0; index < after.size(); ++index) {
    SetAccessibleElementIndex(after[index], static_cast<int>(index));
  }
  for (AtkObject* object : added) {
    // Additions go out in ascending order, so each index fits a listener's list as built so far:
    // from A, C to A, B, C, D, B is told at 1 and D at 3.
    auto at = std::find(after.begin(), after.end(), object) - after.begin();
    g_signal_emit_by_name(accessible, "children-changed::add", static_cast<gint>(at), object);
  }
  g_signal_emit_by_name(accessible, "visible-data-changed");
}

void EnsureLoaded(AtkObject* accessible) {
  if (!TreeOf(accessible).loaded) Refresh(accessible);
}

gint ChildCount(AtkObject* accessible) {
  EnsureLoaded(accessible);
  return static_cast<gint>(TreeOf(accessible).children.size());
}

AtkObject* ChildAt(AtkObject* accessible, gint index) {
  EnsureLoaded(accessible);
  const std::vector<AtkObject*>& children = TreeOf(accessible).children;
  if (index < 0 || static_cast<std::size_t>(index) >= children.size()) return nullptr;
  // The caller gets a reference of its own; the tree keeps its one.
  return ATK_OBJECT(g_object_ref(children[static_cast<std::size_t>(index)]));
}

void InitializeAccessible(AtkObject* accessible, gpointer widget) {
  ATK_OBJECT_CLASS(win32_client_accessible_parent_class)->initialize(accessible, widget);
  atk_object_set_role(accessible, ATK_ROLE_PANEL);
  // The owner must already be attached to the widget, which NewClientArea does before it hands the
  // area out.
  HWND owner = static_cast<HWND>(g_object_get_data(G_OBJECT(widget), kOwnerKey));
  TreeOf(accessible).owner = owner;
  // The map holds no reference; FinalizeAccessible takes the entry out.
  LiveAccessibles()[owner] = accessible;
}

void FinalizeAccessible(GObject* object) {
  ClientTree* tree = reinterpret_cast<ClientAccessible*>(object)->tree;
  auto live = LiveAccessibles().find(tree->owner);
  // Another accessible may have registered for the same window since, and its entry must stay.
  if (live != LiveAccessibles().end() && live->second == ATK_OBJECT(object)) LiveAccessibles().erase(live);
  for (AtkObject* child : tree->children) g_object_unref(child);
  delete tree;
  G_OBJECT_CLASS(win32_client_accessible_parent_class)->finalize(object);
}

void win32_client_accessible_class_init(ClientAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = FinalizeAccessible;
  ATK_OBJECT_CLASS(klass)->initialize = InitializeAccessible;
  ATK_OBJECT_CLASS(klass)->get_n_children = ChildCount;
  ATK_OBJECT_CLASS(klass)->ref_child = ChildAt;
}

void win32_client_accessible_init(ClientAccessible* accessible) { accessible->tree = new ClientTree; }

void win32_client_area_class_init(ClientAreaClass* klass) {
  // Makes GTK create a ClientAccessible when the widget's accessible is first asked for.
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), win32_client_accessible_get_type());
}

void win32_client_area_init(ClientArea*) {}

gboolean RefreshWhenIdle(gpointer data) {
  auto* accessible = static_cast<AtkObject*>(data);
  // Cleared before the refresh, so an event raised while the window is being asked queues another
  // pass instead of being lost.
  TreeOf(accessible).refreshQueued = false;
  Refresh(accessible);
  // Drops the reference NotifyWinEvent took, which may be the last one.
  g_object_unref(accessible);
  return G_SOURCE_REMOVE;
}

}  // namespace

GtkWidget* NewClientArea(HWND owner) {
  GtkWidget* area = GTK_WIDGET(g_object_new(win32_client_area_get_type(), nullptr));
  g_object_set_data(G_OBJECT(area), kOwnerKey, owner);
  return area;
}

}  // namespace win32::windows

using namespace win32::windows;

void WINAPI NotifyWinEvent(DWORD, HWND hwnd, LONG idObject, LONG) {
  if (idObject != OBJID_CLIENT || !OnUserInterfaceThread()) return;
  auto live = LiveAccessibles().find(hwnd);
  if (live == LiveAccessibles().end()) return;
  AtkObject* accessible = live->second;
  // A tree not loaded yet is asked for in full at the first look, so the event can be dropped.
  if (!TreeOf(accessible).loaded || TreeOf(accessible).refreshQueued) return;
  TreeOf(accessible).refreshQueued = true;
  // The reference keeps the accessible alive until the idle pass, even if its widget is destroyed
  // first.
  g_idle_add(RefreshWhenIdle, g_object_ref(accessible));
}
