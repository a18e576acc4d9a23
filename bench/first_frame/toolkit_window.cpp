// The main layout as a toolkit window and nothing else: the skin from the
// executable's resource 151, "install.xml" at its 656 x 415, centred, shown and
// painted. What the first-frame benchmark starts against a bare GTK window.
#include "toolkit/application.h"
#include "toolkit/window_impl_base.h"

namespace {

class MainLayoutWindow : public toolkit::WindowImplBase {
 protected:
  LPCSTR GetWindowClassName() const override { return "TOOLKIT_FIRST_FRAME"; }
  std::string GetLayoutFile() const override { return "install.xml"; }
  toolkit::ResourceKind GetResourceKind() const override { return toolkit::ResourceKind::kExecutableResource; }
  int GetResourceId() const override { return 151; }
  void OnFinalMessage(HWND hwnd) override {
    WindowImplBase::OnFinalMessage(hwnd);
    PostQuitMessage(0);
  }
};

}  // namespace

int main() {
  toolkit::SetInstanceHandle(GetModuleHandleA(nullptr));
  MainLayoutWindow window;
  if (!window.Create(nullptr, "OvelstraSetup", WS_POPUP | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0)) return 1;
  window.CenterWindow();
  window.ShowWindow(true);
  return toolkit::MessageLoop();
}
