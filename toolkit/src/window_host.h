// What a window's content tells the native window it is shown in: repainting,
// the child windows following a new layout, the native focus, and events for
// assistive technology.
#pragma once

#include "toolkit/window_content.h"
#include "toolkit/window_impl_base.h"

namespace toolkit {

class WindowImplBase::Host : public ContentHost {
 public:
  explicit Host(WindowImplBase& window) : window_(window) {}
  void InvalidateContent() override;
  void InvalidateContentPart(const Rect& part) override;
  void ContentLaidOut() override;
  // The native focus follows: into a control's own child window, else the window's.
  void FocusMoved(Control* control) override;
  void AccessibleChanged(DWORD event, LONG childId) override;

 private:
  WindowImplBase& window_;
};

}  // namespace toolkit
