#include "toolkit/accessible_tree.h"

#include <algorithm>
#include <string>

#include "toolkit/container.h"

namespace toolkit {
namespace {

// The part of the control inside every ancestor and the window: what can be seen of it.
Rect SeenPart(const Control& control, Size window) {
  Rect seen = control.GetPos();
  auto clip = [&seen](const Rect& by) {
    seen = Rect{std::max(seen.left, by.left), std::max(seen.top, by.top), std::min(seen.right, by.right),
                std::min(seen.bottom, by.bottom)};
  };
  for (const Control* ancestor = control.GetParent(); ancestor; ancestor = ancestor->GetParent()) {
    clip(ancestor->GetPos());
  }
  clip(Rect{0, 0, window.cx, window.cy});
  return seen;
}

DWORD StateOf(const Control& control, const WindowContent& content) {
  DWORD state = 0;
  if (!control.IsEnabled()) state |= STATE_SYSTEM_UNAVAILABLE;
  if (control.TakesFocus()) state |= STATE_SYSTEM_FOCUSABLE;
  if (content.Focused() == &control) state |= STATE_SYSTEM_FOCUSED;
  if (SeenPart(control, content.GetSize()).IsEmpty()) state |= STATE_SYSTEM_OFFSCREEN;
  return state;
}

bool IsDecoration(const Control& control) {
  return !control.TakesFocus() && control.AccessibleRole() != ROLE_SYSTEM_PROGRESSBAR &&
         control.AccessibleName().empty();
}

// "Installation Path：" names the field as "Installation Path".
std::string LabelAsName(std::string label) {
  for (std::string_view tail : {":", "\xEF\xBC\x9A", " "}) {
    while (label.ends_with(tail)) label.resize(label.size() - tail.size());
  }
  return label;
}

AccessibleElement ElementOf(const Control& control, const WindowContent& content) {
  AccessibleElement element;
  element.childId = control.AccessibleId();
  element.role = control.AccessibleRole();
  element.state = StateOf(control, content);
  const Rect& pos = control.GetPos();
  element.bounds = RECT{pos.left, pos.top, pos.right, pos.bottom};
  element.value = control.AccessibleValue();
  element.name = control.AccessibleName();
  if (element.role == ROLE_SYSTEM_PUSHBUTTON || element.role == ROLE_SYSTEM_LINK) element.defaultAction = "click";
  element.window = control.AccessibleWindow();
  return element;
}

}  // namespace

std::vector<Control*> ControlsInReadingOrder(Control* root) {
  std::vector<Control*> controls;
  ForEachControl(root, [&controls](Control& control) {
    if (control.AccessibleRole() != 0 && control.IsShownInWindow()) controls.push_back(&control);
  });
  std::stable_sort(controls.begin(), controls.end(), [](const Control* a, const Control* b) {
    const Rect& first = a->GetPos();
    const Rect& second = b->GetPos();
    return first.top != second.top ? first.top < second.top : first.left < second.left;
  });
  return controls;
}

std::vector<Control*> FocusOrder(const WindowContent& content) {
  std::vector<Control*> order = ControlsInReadingOrder(content.Root());
  std::erase_if(order, [&content](const Control* control) {
    return !control->TakesFocus() || SeenPart(*control, content.GetSize()).IsEmpty();
  });
  return order;
}

Control* FindAccessible(Control* root, LONG accessibleId) {
  Control* found = nullptr;
  ForEachControl(root, [&found, accessibleId](Control& control) {
    if (control.AccessibleId() == accessibleId) found = &control;
  });
  return found;
}

AccessibleTree DescribeAccessibleTree(const WindowContent& content) {
  AccessibleTree tree;
  std::string lastLabel;
  for (const Control* control : ControlsInReadingOrder(content.Root())) {
    if (IsDecoration(*control)) continue;
    AccessibleElement element = ElementOf(*control, content);
    if (element.role == ROLE_SYSTEM_STATICTEXT) lastLabel = element.name;
    if (element.role == ROLE_SYSTEM_TEXT && element.name.empty()) element.name = LabelAsName(lastLabel);
    tree.push_back(std::move(element));
  }
  return tree;
}

}  // namespace toolkit
