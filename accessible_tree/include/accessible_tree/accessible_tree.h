// How a window describes what it shows to assistive technology. Windows asks a
// window for its accessible object with WM_GETOBJECT; the stand-in asks it with the
// object id below and wParam pointing to an AccessibleTree, which the window fills
// and answers nonzero. The elements are listed in reading order. Elements that a
// window draws itself live only here; one shown by a native child window names it.
// The toolkit's contract with the stand-in's windows part, the same on every platform:
// neither Windows nor GTK declares it.
#pragma once

#include <string>
#include <vector>

#include "winapi.h"

// A custom object id: positive ids are the application's own.
inline constexpr LONG kAccessibleTreeObjectId = 1;

// Sent by the stand-in to do an element's default action; wParam is its child id.
// Posted, as an input message would be, so the answer to the assistive technology
// never waits for what the action opens.
inline constexpr UINT kAccessibleDefaultActionMessage = 0x03F0;

struct AccessibleElement {
  LONG childId = 0;  // stable while the element lives, never CHILDID_SELF
  LONG role = 0;     // ROLE_SYSTEM_*
  DWORD state = 0;   // STATE_SYSTEM_*
  RECT bounds{};     // client coordinates
  LONG value = 0;    // progress bars: percent
  std::string name;
  std::string defaultAction;  // "click", or empty when it has none
  HWND window = nullptr;      // the native child window that shows it, if any
};

using AccessibleTree = std::vector<AccessibleElement>;
