// What a window's content tells assistive technology: the controls that show
// something or act, in reading order, with role, name, state and bounds.
#pragma once

#include <vector>

#include "accessible_tree/accessible_tree.h"
#include "toolkit/control.h"
#include "toolkit/window_content.h"
#include "winapi.h"

namespace toolkit {

// Shown controls that have a role, top to bottom, then left to right.
std::vector<Control*> ControlsInReadingOrder(Control* root);
// Whether `a` is read before `b`: higher up, or as high and further left.
bool ComesBefore(const Control* a, const Control* b);
// The controls that act and can be seen, in reading order: where Tab moves the focus.
std::vector<Control*> FocusOrder(Control* root);
// The control under `root` whose accessible id is `accessibleId`, or null.
Control* FindAccessible(Control* root, LONG accessibleId);
// The description a window answers WM_GETOBJECT with. Decoration (a control without
// a name that does not act) is left out; an unnamed text field takes the name of
// the label before it, as Windows names an edit control.
AccessibleTree DescribeAccessibleTree(const WindowContent& content);

}  // namespace toolkit
