// WindowImplBase: a window built from a layout of the skin package. A window
// class derives from it and answers its hooks; the toolkit does the rest:
// building, painting, input, notifications and keys.
//
//   class Hello : public toolkit::WindowImplBase {
//     LPCSTR GetWindowClassName() const override { return "HELLO"; }
//     std::string GetLayoutFile() const override { return "hello.xml"; }
//     void Notify(const toolkit::Notification& n) override { ... }
//   };
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "toolkit/control.h"
#include "toolkit/notify.h"
#include "toolkit/window_content.h"
#include "toolkit/window_wnd.h"

namespace toolkit {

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
  // IMessageFilterUI: Return and Escape go to ResponseDefaultKeyEvent.
  LRESULT MessageFilter(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;

 protected:
  // The layout file in the skin package, e.g. "install.xml".
  virtual std::string GetLayoutFile() const = 0;
  virtual std::string GetSkinFolder() const { return ""; }
  virtual ResourceKind GetResourceKind() const { return ResourceKind::kLoadedPackage; }
  virtual int GetResourceId() const { return 0; }
  // The init hook: the layout is built and attached.
  virtual void InitWindow() {}
  // Return or Escape was pressed; nonzero swallows the key. By default Escape
  // closes the window and Return does nothing.
  virtual LRESULT ResponseDefaultKeyEvent(WPARAM key);
  // WM_SYSCOMMAND; by default the default window procedure, reported handled.
  virtual LRESULT OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  // Messages the toolkit has no use for; `handled` starts false.
  virtual LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

  // The native message handler: a window overriding it sees each message first
  // and passes it on here.
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The final-message hook: leaves the notification and key lists.
  void OnFinalMessage(HWND hwnd) override;

 private:
  class Host;

  LRESULT OnCreate();
  bool LoadPackageFromResource();
  void HandlePaint();
  // Paints what shows in the content's `part` (client coordinates) and copies that part to the window.
  void PresentPart(HDC dc, const RECT& client, const RECT& part);
  void SyncChildWindows();
  LRESULT HandleMouse(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
  LRESULT HitTest(LPARAM lParam);

  WindowContent content_;
  std::unique_ptr<Host> host_;
  bool trackingMouse_ = false;
  bool painted_ = false;  // the first frame is out; child windows may follow
};

}  // namespace toolkit
