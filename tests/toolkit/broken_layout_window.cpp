// A window whose layout the skin package does not hold: creating it must show
// the toolkit's error box and end the process with code 1.
#include "toolkit/application.h"
#include "toolkit/window_impl_base.h"

namespace {

class BrokenLayoutWindow : public toolkit::WindowImplBase {
 protected:
  LPCSTR GetWindowClassName() const override { return "BROKEN_LAYOUT_WINDOW"; }
  std::string GetLayoutFile() const override { return "absent.xml"; }
  toolkit::ResourceKind GetResourceKind() const override { return toolkit::ResourceKind::kExecutableResource; }
  int GetResourceId() const override { return 151; }
};

}  // namespace

int main() {
  toolkit::SetInstanceHandle(GetModuleHandleA(nullptr));
  BrokenLayoutWindow window;
  window.Create(nullptr, "Broken", WS_POPUP | WS_VISIBLE, 0);
  return 0;
}
