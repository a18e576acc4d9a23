// One element of a window's accessible tree as an ATK object, a child of the
// window's client-area accessible: role, name, states, extents, the default
// action and, for progress bars, the value.
#pragma once

#include "window.h"

namespace win32::windows {

// A new object for `element` of the window `owner`, owned by the caller.
AtkObject* NewAccessibleElement(const AccessibleElement& element, HWND owner, AtkObject* parent);
// Takes the element's new description and raises the ATK signals of what changed.
void UpdateAccessibleElement(AtkObject* object, const AccessibleElement& element);
// The element left the tree: it answers as defunct from now on.
void RetireAccessibleElement(AtkObject* object);
void SetAccessibleElementIndex(AtkObject* object, int index);

}  // namespace win32::windows
