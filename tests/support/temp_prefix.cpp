/*
 * Points OVELSTRA_PREFIX at a fresh directory and afterwards restores or unsets it. The
 * destructor's body runs before folder_ is destroyed, so the variable has stopped naming the
 * directory when that is removed.
 */
#include "support/temp_prefix.h"

#include <cstdlib>

#include "win32_stand_in/prefix.h"

namespace testing_support {

TempPrefix::TempPrefix() : folder_("ovelstra-prefix") {
  if (const char* previous = std::getenv("OVELSTRA_PREFIX")) {
    // Copied at once, because setenv may invalidate the pointer from getenv.
    previous_ = previous;
    hadPrevious_ = true;
  }
  setenv("OVELSTRA_PREFIX", folder_.path().c_str(), 1);
  win32::PrefixDirectory();
}

TempPrefix::~TempPrefix() {
  if (hadPrevious_) {
    setenv("OVELSTRA_PREFIX", previous_.c_str(), 1);
  } else {
    unsetenv("OVELSTRA_PREFIX");
  }
}

std::string TempPrefix::Host(const std::string& windowsPath) const { return win32::HostPath(windowsPath); }

}  // namespace testing_support
