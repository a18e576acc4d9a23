/*
 * Turns a window's controls into the flat list of elements that assistive technology reads.
 * Controls are collected from the root and sorted into reading order, decorations are dropped, and
 * the rest are copied into elements. The keyboard focus order is built from the same sorted list,
 * so tabbing and reading follow one sequence.
 */
#include "toolkit/accessible_tree.h"

#include <algorithm>
#include <string>

#include "toolkit/container.h"

namespace toolkit {
namespace {

DWORD StateOf(const Control& control, const WindowContent& content) {
  DWORD state = 0;
  if (!control.IsEnabled()) state |= STATE_SYSTEM_UNAVAILABLE;
  if (control.TakesFocus()) state |= STATE_SYSTEM_FOCUSABLE;
  if (content.Focused() == &control) state |= STATE_SYSTEM_FOCUSED;
  // Such a control stays in the tree and is only marked, while FocusOrder leaves it out.
  if (!control.CanBeSeen()) state |= STATE_SYSTEM_OFFSCREEN;
  return state;
}

// A progress bar is kept even without a name, since its value is worth reading.
bool IsDecoration(const Control& control) {
  return !control.TakesFocus() && control.AccessibleRole() != ROLE_SYSTEM_PROGRESSBAR &&
         control.AccessibleName().empty();
}

// "Installation Path：" names the field as "Installation Path".
std::string LabelAsName(std::string label) {
  // Colons go before spaces, so "Path :" becomes "Path " and then "Path". Repeated tails are all
  // removed.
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

// Any difference in top decides before left is looked at: a control at top 40, left 200 precedes
// one at top 41, left 10.
bool ComesBefore(const Control* a, const Control* b) {
  const Rect& first = a->GetPos();
  const Rect& second = b->GetPos();
  return first.top != second.top ? first.top < second.top : first.left < second.left;
}

std::vector<Control*> ControlsInReadingOrder(Control* root) {
  std::vector<Control*> controls;
  ForEachControl(root, [&controls](Control& control) {
    if (control.AccessibleRole() != 0 && control.IsShownInWindow()) controls.push_back(&control);
  });
  // Controls at the same position keep the order in which they were visited.
  std::stable_sort(controls.begin(), controls.end(), ComesBefore);
  return controls;
}

std::vector<Control*> FocusOrder(Control* root) {
  std::vector<Control*> order = ControlsInReadingOrder(root);
  std::erase_if(order, [](const Control* control) { return !control->TakesFocus() || !control->CanBeSeen(); });
  return order;
}

// Searches all controls, shown or not, and returns null when none has the id.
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
    // A label stays in force until the next one, so two unnamed fields after "Path:" are both
    // called "Path". A field before any label stays unnamed.
    if (element.role == ROLE_SYSTEM_STATICTEXT) lastLabel = element.name;
    if (element.role == ROLE_SYSTEM_TEXT && element.name.empty()) element.name = LabelAsName(lastLabel);
    tree.push_back(std::move(element));
  }
  return tree;
}

}  // namespace toolkit
