// The windows part's own model: a window is a GTK top-level (an overlay of a
// drawing area, which shows the last presented bitmap, and a pass-through fixed
// layer for native children) or an EDIT child (a GtkEntry in its parent's layer).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "accessible_tree/accessible_tree.h"
#include "win32/accessibility.h"
#include "win32/user32.h"

// After the stand-in's headers, whose TRUE and FALSE GLib then keeps.
#include <gtk/gtk.h>

namespace win32::windows {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC procedure = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<const WindowClass> windowClass;
  WNDPROC procedure = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;  // a child's control id (the hMenu of CreateWindowExA)
  HINSTANCE instance = nullptr;
  HWND parent = nullptr;  // child windows
  HWND owner = nullptr;   // top-level windows
  std::vector<HWND> children;
  std::string text;
  RECT rect{};  // top-level: screen coordinates; child: the parent's client coordinates
  bool alive = true;
  bool destroying = false;
  bool iconic = false;
  bool pointerInside = false;
  bool trackingLeave = false;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  HFONT font = nullptr;

  // Top-level windows.
  GtkWidget* toplevel = nullptr;
  GtkWidget* area = nullptr;
  GtkWidget* layer = nullptr;
  cairo_surface_t* backing = nullptr;  // what the window shows: the client area's pixels
  RECT update{};                        // the part still to be painted (WM_PAINT)
  bool needsPaint = false;
  RECT requested{};             // the geometry last asked of GTK ...
  gint64 requestedAt = 0;       // ... and when, to tell stale configure events from new ones

  // EDIT children.
  GtkWidget* entry = nullptr;
  GtkCssProvider* css = nullptr;
  std::string colourRules;  // from WM_CTLCOLOREDIT
  std::string fontRules;    // from WM_SETFONT

  bool IsTopLevel() const { return toplevel != nullptr; }
  LONG Width() const { return rect.right - rect.left; }
  LONG Height() const { return rect.bottom - rect.top; }
};

using WindowRef = std::shared_ptr<Window>;

// ---- threads and GTK
// True on the user-interface thread (the first one to use windows or the queue).
bool OnUserInterfaceThread();
// Makes the calling thread the user-interface thread if there is none yet;
// false (last error ERROR_WINDOW_OF_OTHER_THREAD) on any other thread.
bool ClaimUserInterfaceThread();
// GTK initialised on the user-interface thread; false without a display.
bool GtkReady();

// ---- the window table
HWND AddWindow(WindowRef window);
void RemoveWindow(HWND handle);
// The live window, or null with ERROR_INVALID_WINDOW_HANDLE; refused
// (ERROR_WINDOW_OF_OTHER_THREAD) off the user-interface thread.
WindowRef FindWindow(HWND handle);
bool WindowExists(HWND handle);
std::vector<WindowRef> AllWindows();
WindowRef WindowOfWidget(GtkWidget* widget);

// ---- classes
std::shared_ptr<const WindowClass> FindClass(LPCSTR nameOrAtom);
bool IsEditClass(LPCSTR nameOrAtom);

// ---- messages
LRESULT CallProcedure(const WindowRef& window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message for the user-interface thread, from any thread; characters
// rides along with a key press for TranslateMessage.
void Enqueue(const MSG& message, std::string characters = {});
// The next WM_PAINT (a window with something to paint) or WM_TIMER (a timer due) for the filter.
bool TakePaintMessage(HWND filter, MSG* message);
bool TakeTimerMessage(HWND filter, bool remove, MSG* message);
bool MatchesWindowFilter(HWND filter, HWND handle);
DWORD TickCount();

// ---- window operations shared between files
WindowRef CreateTopLevel(const CREATESTRUCTA& create, std::shared_ptr<const WindowClass> windowClass);
WindowRef NewWindow(const CREATESTRUCTA& create, std::shared_ptr<const WindowClass> windowClass);
WindowRef CreateEdit(const CREATESTRUCTA& create, const WindowRef& parent);
void ConnectInput(const WindowRef& window);
// Sets the window's rectangle and tells it (WM_MOVE, WM_SIZE); tellGtk is false
// when the change comes from the display (a drag, the window manager).
void ApplyGeometry(const WindowRef& window, const RECT& rect, bool tellGtk);
// Puts a window being created where its rectangle says, before it hears of anything.
void PlaceNewWindow(const WindowRef& window);
void ApplyExStyle(const WindowRef& window);
void DestroyTree(const WindowRef& window);
POINT ClientOrigin(const WindowRef& window);
void InvalidateWindow(const WindowRef& window, const RECT* rect);
// Device pixels per window unit on the display that shows the window (GDK's
// scale factor: 2 under GDK_SCALE=2); a child answers for its top-level window.
int DisplayScaleOf(const WindowRef& window);
void AskEditColours(const WindowRef& edit);
LRESULT CALLBACK EditProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void ForgetWindowTimers(HWND handle);
// WM_GETTEXT's answer: the text cut to the buffer (size in wParam, NUL included); bytes copied.
LRESULT CopyTextOut(const std::string& text, WPARAM bufferSize, LPARAM buffer);
void FocusChanged(HWND gained);
// The pointer over a window's client area, for WM_MOUSELEAVE, WM_MOUSEHOVER and SetCursor.
void PointerMoved(const WindowRef& window, POINT client, WPARAM keys);
void PointerLeft(const WindowRef& window);
void ForgetFocus(HWND handle);
void ForgetFocusAndCapture(HWND handle);
void ApplyIcons(const WindowRef& window);
void BeginMoveOrResize(const WindowRef& window, LRESULT hitTest);
// The drawing area of a top-level window, whose accessible shows the window's accessible tree.
GtkWidget* NewClientArea(HWND owner);

// ---- GDI objects shared between files
COLORREF TextColourOf(HDC dc);
bool BrushColour(HBRUSH brush, COLORREF* colour);
bool FontOf(HFONT font, LOGFONTA* description);
HDC CreateWindowDc(HWND window);
void ReleaseWindowDc(HDC dc);
GdkPixbuf* PixbufOfIcon(HICON icon);
GdkCursor* GdkCursorOf(HCURSOR cursor, GdkDisplay* display);

// ---- modal dialogs
// Shows the dialog and dispatches messages until it answers; returns the GTK
// response. A quit message ends the wait early and is posted again.
int RunModal(GtkWidget* dialog, HWND owner);

}  // namespace win32::windows
