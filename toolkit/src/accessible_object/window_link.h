// The link from a window's accessible object to the window. The window owns it and lets
// it go when its native window is gone, so an object that a screen reader still holds
// then reads nothing, never a window that no longer exists.
#pragma once

#include "accessible_tree/accessible_tree.h"
#include "toolkit/accessible_tree.h"
#include "toolkit/window_content.h"
#include "winapi.h"

namespace toolkit {

class AccessibleWindowLink {
 public:
  AccessibleWindowLink(HWND window, const WindowContent& content) : window_(window), content_(content) {}
  AccessibleWindowLink(const AccessibleWindowLink&) = delete;
  AccessibleWindowLink& operator=(const AccessibleWindowLink&) = delete;

  HWND Window() const { return window_; }
  // Read anew on every call: the content changes between a screen reader's questions.
  AccessibleTree Tree() const { return DescribeAccessibleTree(content_); }
  // The client area, in the units of the elements' bounds.
  RECT ClientBounds() const { return RECT{0, 0, content_.GetSize().cx, content_.GetSize().cy}; }

 private:
  HWND window_;
  const WindowContent& content_;
};

}  // namespace toolkit
