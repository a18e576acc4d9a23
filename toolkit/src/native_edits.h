// The native edit list: each RichEdit's EDIT child window, from when it is made
// until its field goes, so a message from the child finds its field directly.
#pragma once

#include "toolkit/rich_edit.h"
#include "window_list.h"

namespace toolkit {

WindowList<RichEdit>& NativeEdits();

}  // namespace toolkit
