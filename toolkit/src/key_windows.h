// The key list: top-level windows whose key messages the message loop offers
// to their content's filters before dispatching them.
#pragma once

#include "toolkit/window_content.h"
#include "window_list.h"

namespace toolkit {

WindowList<WindowContent>& KeyWindows();

}  // namespace toolkit
