// The key list: top-level windows whose key messages the message loop offers
// to their content's filters before dispatching them.
#pragma once

#include "toolkit/window_content.h"

namespace toolkit {

void AddKeyWindow(HWND hwnd, WindowContent* content);
void RemoveKeyWindow(HWND hwnd);
WindowContent* FindKeyWindow(HWND hwnd);

}  // namespace toolkit
