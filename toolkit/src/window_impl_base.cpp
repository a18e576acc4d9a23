#include "toolkit/window_impl_base.h"

#include <functional>
#include <vector>

#include "key_windows.h"
#include "presenting.h"
#include "toolkit/accessible_tree.h"
#include "toolkit/application.h"
#include "toolkit/container.h"
#include "toolkit/layout_builder.h"
#include "toolkit/rich_edit.h"
#include "toolkit/skin_package.h"

namespace toolkit {
namespace {

RichEdit* FindRichEdit(Control* root, HWND edit) {
  RichEdit* found = nullptr;
  ForEachControl(root, [&](Control& control) {
    auto* richEdit = dynamic_cast<RichEdit*>(&control);
    if (richEdit && richEdit->NativeEdit() == edit) found = richEdit;
  });
  return found;
}

}  // namespace

class WindowImplBase::Host : public ContentHost {
 public:
  explicit Host(WindowImplBase& window) : window_(window) {}
  void InvalidateContent() override {
    if (window_.GetHWND()) InvalidateRect(window_.GetHWND(), nullptr, FALSE);
  }
  void InvalidateContentPart(const Rect& part) override {
    RECT rect{part.left, part.top, part.right, part.bottom};
    if (window_.GetHWND()) InvalidateRect(window_.GetHWND(), &rect, FALSE);
  }
  void ContentLaidOut() override {
    window_.SyncChildWindows();
    AccessibleChanged(EVENT_OBJECT_REORDER, CHILDID_SELF);
  }
  // The native focus follows: into a control's own child window, else the window's.
  void FocusMoved(Control* control) override {
    HWND hwnd = window_.GetHWND();
    if (!hwnd) return;
    HWND target = control && control->AccessibleWindow() ? control->AccessibleWindow() : hwnd;
    if (GetFocus() != target) SetFocus(target);
  }
  void AccessibleChanged(DWORD event, LONG childId) override {
    if (window_.GetHWND()) NotifyWinEvent(event, window_.GetHWND(), OBJID_CLIENT, childId);
  }

 private:
  WindowImplBase& window_;
};

WindowImplBase::WindowImplBase() : host_(std::make_unique<Host>(*this)) {}

WindowImplBase::~WindowImplBase() { content_.SetHost(nullptr); }

Control* WindowImplBase::FindControl(std::string_view name) const { return content_.FindControl(name); }

void WindowImplBase::Notify(const Notification&) {}

Control* WindowImplBase::CreateControl(const std::string&) { return nullptr; }

LRESULT WindowImplBase::MessageFilter(UINT message, WPARAM wParam, LPARAM, bool& handled) {
  if (message == WM_KEYDOWN && wParam == VK_TAB) {
    handled = content_.MoveFocus(GetKeyState(VK_SHIFT) >= 0);
    return 0;
  }
  if (message != WM_KEYDOWN || (wParam != VK_RETURN && wParam != VK_ESCAPE)) return 0;
  LRESULT result = ResponseDefaultKeyEvent(wParam);
  handled = result != 0;
  return result;
}

LRESULT WindowImplBase::ResponseDefaultKeyEvent(WPARAM key) {
  if (key != VK_ESCAPE) return FALSE;
  Close(IDCANCEL);
  return TRUE;
}

LRESULT WindowImplBase::OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  handled = TRUE;
  return DefWindowProcA(GetHWND(), message, wParam, lParam);
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& handled) {
  handled = FALSE;
  return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  BOOL handled = TRUE;
  LRESULT result = 0;
  switch (message) {
    case WM_CREATE:
      return OnCreate();
    case WM_PAINT:
      HandlePaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) content_.SetSize(Size{LOWORD(lParam), HIWORD(lParam)});
      return 0;
    case WM_NCHITTEST:
      return HitTest(lParam);
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEWHEEL:
      result = HandleMouse(message, wParam, lParam, handled);
      if (handled) return result;
      break;
    case WM_KEYDOWN:
      if ((wParam == VK_RETURN || wParam == VK_SPACE) && content_.ActivateFocused()) return 0;
      break;
    case WM_SYSCOMMAND:
      result = OnSysCommand(message, wParam, lParam, handled);
      if (handled) return result;
      break;
    case WM_COMMAND:
      if (HIWORD(wParam) == EN_CHANGE) {
        if (RichEdit* edit = FindRichEdit(content_.Root(), reinterpret_cast<HWND>(lParam))) edit->TakeNativeText();
        return 0;
      }
      if (HIWORD(wParam) == EN_SETFOCUS) {
        if (RichEdit* edit = FindRichEdit(content_.Root(), reinterpret_cast<HWND>(lParam))) content_.FocusTakenBy(edit);
        return 0;
      }
      break;
    case WM_GETOBJECT:
      if (static_cast<LONG>(lParam) != kAccessibleTreeObjectId || wParam == 0) break;
      *reinterpret_cast<AccessibleTree*>(wParam) = DescribeAccessibleTree(content_);
      return 1;
    case kAccessibleDefaultActionMessage:
      content_.DoDefaultAction(static_cast<LONG>(wParam));
      return 0;
    case WM_CTLCOLOREDIT:
      if (RichEdit* edit = FindRichEdit(content_.Root(), reinterpret_cast<HWND>(lParam))) {
        std::uint32_t colour = edit->TextColor();
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
      }
      return 0;
    default:
      break;
  }
  handled = FALSE;
  result = HandleCustomMessage(message, wParam, lParam, handled);
  if (handled) return result;
  return CWindowWnd::HandleMessage(message, wParam, lParam);
}

void WindowImplBase::OnFinalMessage(HWND hwnd) {
  content_.RemoveNotifier(this);
  content_.RemoveMessageFilter(this);
  RemoveKeyWindow(hwnd);
}

LRESULT WindowImplBase::OnCreate() {
  HWND hwnd = GetHWND();
  LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  SetWindowLongA(hwnd, GWL_STYLE, (style & ~static_cast<LONG>(WS_CAPTION)) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  // Without the resource there is nothing to build from: the window stays empty.
  if (GetResourceKind() == ResourceKind::kExecutableResource && !LoadPackageFromResource()) return 0;
  content_.Reset();
  painted_ = false;
  if (!BuildLayout(GetSkinFolder() + GetLayoutFile(), content_, this).ok) FailLayoutLoad();
  content_.SetHost(host_.get());
  Size size = content_.Attributes().size;
  if (size.cx > 0 && size.cy > 0) {
    SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT client{};
  GetClientRect(hwnd, &client);
  content_.SetSize(Size{client.right - client.left, client.bottom - client.top});
  content_.AddNotifier(this);
  content_.AddMessageFilter(this);
  AddKeyWindow(hwnd, &content_);
  InitWindow();
  return 0;
}

bool WindowImplBase::LoadPackageFromResource() {
  HINSTANCE module = GetInstanceHandle();
  HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(GetResourceId()), "ZIPRES");
  if (!resource) return false;
  const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(module, resource)));
  DWORD size = SizeofResource(module, resource);
  // A package that is not a ZIP archive fails the layout build that follows.
  UseSkinPackage(data ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>{});
  return true;
}

void WindowImplBase::HandlePaint() {
  HWND hwnd = GetHWND();
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  RECT client{};
  GetClientRect(hwnd, &client);
  // Only the invalid part is painted again: a progress step costs its bar, not the window.
  RECT part{};
  if (!IntersectRect(&part, &paint.rcPaint, &client)) part = client;
  PresentContent(hwnd, dc, content_, part);
  EndPaint(hwnd, &paint);
  // Child windows wait for the first frame: it is on the screen sooner.
  if (!painted_) {
    painted_ = true;
    SyncChildWindows();
  }
}

void WindowImplBase::SyncChildWindows() {
  HWND hwnd = GetHWND();
  if (!hwnd || !painted_) return;
  ForEachControl(content_.Root(), [hwnd](Control& control) {
    if (auto* edit = dynamic_cast<RichEdit*>(&control)) edit->SyncNativeEdit(hwnd);
  });
}

LRESULT WindowImplBase::HandleMouse(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  HWND hwnd = GetHWND();
  int x = GET_X_LPARAM(lParam);
  int y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_MOUSEMOVE:
      if (!trackingMouse_) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
        trackingMouse_ = TrackMouseEvent(&track) != FALSE;
      }
      content_.MouseMove(x, y);
      return 0;
    case WM_MOUSELEAVE:
      trackingMouse_ = false;
      content_.MouseLeave();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetCapture(hwnd);
      content_.MouseDown(x, y);
      return 0;
    case WM_LBUTTONUP:
      ReleaseCapture();
      content_.MouseUp(x, y);
      return 0;
    case WM_MOUSEWHEEL: {
      POINT point{x, y};  // the wheel reports screen coordinates
      ScreenToClient(hwnd, &point);
      content_.MouseWheel(point.x, point.y, GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    }
    default:
      handled = FALSE;
      return 0;
  }
}

LRESULT WindowImplBase::HitTest(LPARAM lParam) {
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ScreenToClient(GetHWND(), &point);
  return content_.IsCaptionAt(point.x, point.y) ? HTCAPTION : HTCLIENT;
}

}  // namespace toolkit
