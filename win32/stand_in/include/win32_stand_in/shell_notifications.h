// What the stand-in's shell was told through SHChangeNotify, for the tests to read.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

namespace win32 {

// Paths are kept as given (SHCNF_PATHA) or resolved from the item list (SHCNF_IDLIST).
struct ShellChangeNotification {
  LONG event;
  UINT flags;
  std::string firstItem;
  std::string secondItem;
};

// Every notification so far, in order.
std::vector<ShellChangeNotification> ShellChangeNotifications();

}  // namespace win32
