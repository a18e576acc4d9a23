/*
 * Creates windows backed by GTK widgets and destroys them. CreateWindowExA looks up the class,
 * builds a top-level window or an edit child, sends the creation messages and only then shows the
 * result. NewWindow registers the record before any widget exists, so signal handlers and messages
 * can find the window by its handle. DestroyWindow hands over to DestroyTree, which takes owned
 * windows, the window and its children through their last messages before the widgets go. Program
 * code runs in the middle of both paths and may itself destroy windows, which is why the alive and
 * destroying flags are tested around those calls.
 */
#include "win32/errors.h"
#include "window.h"

namespace win32::windows {
namespace {

// The signal data is the handle and not a pointer, so a draw that comes after the window has left
// the table finds nothing and returns.
gboolean DrawBacking(GtkWidget*, cairo_t* cr, gpointer data) {
  WindowRef window = FindWindow(static_cast<HWND>(data));
  if (window == nullptr || window->backing == nullptr) return FALSE;
  cairo_set_source_surface(cr, window->backing, 0, 0);
  // SOURCE replaces the pixels below, alpha included, where the default operator would blend the
  // backing image over them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  return TRUE;
}

// The system's close (window manager, taskbar) arrives as SC_CLOSE, as on Windows.
gboolean CloseRequested(GtkWidget*, GdkEvent*, gpointer data) {
  PostMessageA(static_cast<HWND>(data), WM_SYSCOMMAND, SC_CLOSE, 0);
  // TRUE stops GTK's own answer to the event, which is to destroy the widget; the window's
  // procedure decides instead.
  return TRUE;
}

void BuildTopLevelWidgets(const WindowRef& window) {
  gpointer handle = window->handle;
  window->toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window->toplevel), FALSE);
  gtk_window_set_title(GTK_WINDOW(window->toplevel), window->text.c_str());
  GtkWidget* overlay = gtk_overlay_new();
  window->area = NewClientArea(window->handle);
  gtk_widget_set_can_focus(window->area, TRUE);
  window->layer = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(overlay), window->area);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), window->layer);
  // The layer covers the whole client area, so without pass-through it would take the mouse events
  // meant for the area beneath it.
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), window->layer, TRUE);
  gtk_container_add(GTK_CONTAINER(window->toplevel), overlay);
  // Shows the contents only; the top-level widget itself is still hidden at this point.
  gtk_widget_show_all(overlay);
  gtk_widget_grab_focus(window->area);
  g_signal_connect(window->area, "draw", G_CALLBACK(DrawBacking), handle);
  g_signal_connect(window->toplevel, "delete-event", G_CALLBACK(CloseRequested), handle);
  ConnectInput(window);
}

// CW_USEDEFAULT in x settles y as well, and in cx settles cy: x = CW_USEDEFAULT with y = 50 gives
// the corner (0, 0). A negative size becomes 0, so x = 10 with cx = -5 gives left = right = 10.
RECT InitialRect(const CREATESTRUCTA& create) {
  int x = create.x == CW_USEDEFAULT ? 0 : create.x;
  int y = create.x == CW_USEDEFAULT ? 0 : create.y;
  int width = create.cx == CW_USEDEFAULT ? 0 : create.cx;
  int height = create.cx == CW_USEDEFAULT ? 0 : create.cy;
  return RECT{x, y, x + (width < 0 ? 0 : width), y + (height < 0 ? 0 : height)};
}

// Destroying the top-level widget takes the area and the layer with it, so those two are only
// cleared. Code that still holds a reference to the window sees null pointers afterwards.
void DestroyWidgets(const WindowRef& window) {
  if (window->toplevel != nullptr) gtk_widget_destroy(window->toplevel);
  if (window->entry != nullptr) gtk_widget_destroy(window->entry);
  if (window->css != nullptr) g_object_unref(window->css);
  if (window->backing != nullptr) cairo_surface_destroy(window->backing);
  window->toplevel = window->area = window->layer = window->entry = nullptr;
  window->css = nullptr;
  window->backing = nullptr;
}

}  // namespace

WindowRef NewWindow(const CREATESTRUCTA& create, std::shared_ptr<const WindowClass> windowClass) {
  auto window = std::make_shared<Window>();
  window->windowClass = std::move(windowClass);
  window->procedure = window->windowClass->procedure;
  // The window is not on screen yet, so its style must not claim that it is.
  window->style = static_cast<DWORD>(create.style) & ~WS_VISIBLE;
  window->exStyle = create.dwExStyle;
  window->instance = create.hInstance;
  window->text = create.lpszName != nullptr ? create.lpszName : "";
  window->rect = InitialRect(create);
  AddWindow(window);
  return window;
}

namespace {

// WM_NCCREATE, WM_CREATE, then the first WM_SIZE and WM_MOVE; a refusal destroys the window.
bool SendCreationMessages(const WindowRef& window, CREATESTRUCTA create) {
  // WM_NCCREATE refuses with 0 and WM_CREATE with -1; after a refused WM_NCCREATE, WM_CREATE is
  // not sent.
  if (!CallProcedure(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
      CallProcedure(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(window->handle);
    return false;
  }
  // The procedure may have destroyed the window during WM_CREATE and still have reported success.
  if (!window->alive) return false;
  CallProcedure(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(window->Width(), window->Height()));
  CallProcedure(window, WM_MOVE, 0, MAKELPARAM(window->rect.left, window->rect.top));
  return window->alive;
}

}  // namespace

WindowRef CreateTopLevel(const CREATESTRUCTA& create, std::shared_ptr<const WindowClass> windowClass) {
  WindowRef window = NewWindow(create, std::move(windowClass));
  // For a window without WS_CHILD the parent argument names its owner; a handle that no longer
  // exists is ignored.
  if (create.hwndParent != nullptr && WindowExists(create.hwndParent)) window->owner = create.hwndParent;
  BuildTopLevelWidgets(window);
  if (window->owner != nullptr) {
    WindowRef owner = FindWindow(window->owner);
    gtk_window_set_transient_for(GTK_WINDOW(window->toplevel), GTK_WINDOW(owner->toplevel));
  }
  PlaceNewWindow(window);
  ApplyExStyle(window);
  return window;
}

void DestroyTree(const WindowRef& window) {
  // Set before any message goes out, so that a DestroyWindow call from inside a handler returns at
  // once and does not start a second teardown.
  window->destroying = true;
  for (const WindowRef& other : AllWindows()) {
    if (other->owner == window->handle && !other->destroying) DestroyTree(other);
  }
  ForgetFocusAndCapture(window->handle);
  ForgetWindowTimers(window->handle);
  CallProcedure(window, WM_DESTROY, 0, 0);
  // Loops over a copy, because each child erases itself from the parent's list while it is being
  // destroyed.
  for (HWND child : std::vector<HWND>(window->children)) {
    if (WindowRef found = FindWindow(child); found && !found->destroying) DestroyTree(found);
  }
  CallProcedure(window, WM_NCDESTROY, 0, 0);
  window->alive = false;
  if (window->parent != nullptr) {
    if (WindowRef parent = FindWindow(window->parent)) std::erase(parent->children, window->handle);
  }
  RemoveWindow(window->handle);
  // Comes after the removal from the table, so signals that GTK raises while the widgets go no
  // longer find a window.
  DestroyWidgets(window);
}

}  // namespace win32::windows

using namespace win32::windows;

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam) {
  if (!GtkReady()) return nullptr;
  std::shared_ptr<const WindowClass> windowClass = FindClass(lpClassName);
  if (windowClass == nullptr) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  // The fields follow the order of the Windows structure: height before width, and Y before X.
  CREATESTRUCTA create{lpParam, hInstance, hMenu, hWndParent, nHeight, nWidth, Y, X, static_cast<LONG>(dwStyle),
                       lpWindowName, lpClassName, dwExStyle};
  WindowRef window;
  if (dwStyle & WS_CHILD) {
    WindowRef parent = hWndParent != nullptr ? FindWindow(hWndParent) : nullptr;
    // Only a top-level window has the layer that an edit is placed on, so a child cannot be a
    // parent here.
    if (parent == nullptr || !parent->IsTopLevel()) {
      SetLastError(hWndParent == nullptr ? ERROR_TLW_WITH_WSCHILD : ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // Native children are single-line text fields; everything else the toolkit draws itself.
    if (!IsEditClass(lpClassName)) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return nullptr;
    }
    window = CreateEdit(create, parent);
  } else {
    window = CreateTopLevel(create, windowClass);
  }
  if (!SendCreationMessages(window, create)) return nullptr;
  if (dwStyle & WS_VISIBLE) ShowWindow(window->handle, (dwStyle & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW);
  return window->alive ? window->handle : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
  WindowRef window = FindWindow(hWnd);
  if (window == nullptr) return FALSE;
  if (window->destroying) return TRUE;
  DestroyTree(window);
  return TRUE;
}
