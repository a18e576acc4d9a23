// WindowImplBase: a window built from a layout of the skin package. A window
// class derives from it and answers its hooks; the toolkit does the rest:
// building, painting, input, notifications and keys.
//
// Every message handler, the toolkit's and the hooks a window overrides, answers
// std::optional<LRESULT>: a value means handled, with that result; nothing means
// the message goes on (to the next handler, at last the default processing).
//
//   class Hello : public toolkit::WindowImplBase {
//     LPCSTR GetWindowClassName() const override { return "HELLO"; }
//     std::string GetLayoutFile() const override { return "hello.xml"; }
//     void Notify(const toolkit::Notification& n) override { ... }
//   };
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/control.h"
#include "toolkit/notify.h"
#include "toolkit/window_content.h"
#include "toolkit/window_wnd.h"

namespace toolkit {

class AccessibleWindowLink;

// Where a window's layout comes from.
enum class ResourceKind {
  kLoadedPackage = 1,       // the skin package that is already loaded
  kExecutableResource = 4,  // the executable's "ZIPRES" resource with GetResourceId()
};

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback {
 public:
  WindowImplBase();
  ~WindowImplBase() override;

  // The control named `name` (ignoring case), or null.
  Control* FindControl(std::string_view name) const;
  template <class T>
  T* FindControlAs(std::string_view name) const {
    return dynamic_cast<T*>(FindControl(name));
  }
  WindowContent& Content() { return content_; }

  // INotifyUI: the notification handler. Ignores everything by default.
  void Notify(const Notification& notification) override;
  // IDialogBuilderCallback: the control-creation callback. Creates nothing by default.
  Control* CreateControl(const std::string& className) override;
  // IMessageFilterUI: Tab moves the focus; Return and Escape go to ResponseDefaultKeyEvent.
  std::optional<LRESULT> MessageFilter(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // The layout file in the skin package, e.g. "install.xml".
  virtual std::string GetLayoutFile() const = 0;
  virtual std::string GetSkinFolder() const { return ""; }
  virtual ResourceKind GetResourceKind() const { return ResourceKind::kLoadedPackage; }
  virtual int GetResourceId() const { return 0; }
  // The init hook: the layout is built and attached.
  virtual void InitWindow() {}
  // Return or Escape was pressed; a value swallows the key. By default Escape
  // closes the window and Return goes on to the focused control.
  virtual std::optional<LRESULT> ResponseDefaultKeyEvent(WPARAM key);
  // WM_SYSCOMMAND; by default the default window procedure, reported handled.
  virtual std::optional<LRESULT> OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam);
  // Every message the toolkit leaves (timers, closing, the program's own messages);
  // nothing by default, so they get the default processing.
  virtual std::optional<LRESULT> HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // The client area's height in layout units, and a new one that keeps the window's left
  // and top edges and its width.
  int GetLayoutHeight() const;
  void SetLayoutHeight(int height);

  // Dispatches: the toolkit's handlers, then HandleCustomMessage, then the default.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) final;
  // The final-message hook: leaves the notification and key lists.
  void OnFinalMessage(HWND hwnd) override;

 private:
  class Host;

  // The messages the toolkit answers itself, each sent to the handler of its concern.
  std::optional<LRESULT> HandleToolkitMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Creation (window_creation.cpp).
  std::optional<LRESULT> OnCreate();
  bool LoadPackageFromResource();
  // The client area (window_client_area.cpp).
  std::optional<LRESULT> OnPaint();
  std::optional<LRESULT> OnSize(WPARAM wParam, LPARAM lParam);
  std::optional<LRESULT> OnDpiChanged(LPARAM lParam);
  // Native edit children (window_edits.cpp).
  void SyncChildWindows();
  std::optional<LRESULT> OnEditCommand(WPARAM wParam, LPARAM lParam);
  std::optional<LRESULT> OnCtlColorEdit(WPARAM wParam, LPARAM lParam);
  // Mouse and hit testing (window_mouse.cpp).
  std::optional<LRESULT> OnMouse(UINT message, WPARAM wParam, LPARAM lParam);
  std::optional<LRESULT> OnNcHitTest(LPARAM lParam);
  // Keys (window_keys.cpp).
  std::optional<LRESULT> OnKeyDown(WPARAM key);
  // Assistive technology (window_accessibility.cpp).
  std::optional<LRESULT> OnGetObject(WPARAM wParam, LPARAM lParam);
  std::optional<LRESULT> OnAccessibleDefaultAction(WPARAM accessibleId);

  WindowContent content_;
  std::unique_ptr<Host> host_;
  // Held by the accessible objects given out, weakly; let go when the native window goes.
  std::shared_ptr<const AccessibleWindowLink> accessibleLink_;
  bool trackingMouse_ = false;
  bool painted_ = false;  // the first frame is out; child windows may follow
};

}  // namespace toolkit
