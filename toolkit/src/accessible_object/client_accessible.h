// The IAccessible of a window's client area (OBJID_CLIENT): the window's accessible tree
// as simple elements whose child ids are the controls' accessible ids, the ids the
// toolkit's NotifyWinEvent calls name. It reads the tree anew on every call and fails
// with RPC_E_DISCONNECTED once its window is gone. It also enumerates those child ids
// (IEnumVARIANT), since they are not the positions 1 to n that a client assumes otherwise.
#pragma once

#include <memory>

#include "window_link.h"

namespace toolkit {

// A new object with one reference.
IAccessible* NewClientAccessible(std::weak_ptr<const AccessibleWindowLink> link);

}  // namespace toolkit
