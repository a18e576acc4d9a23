// Entry names as the extraction uses them: relative to the base directory,
// "/" and "\" both separators.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Drops a drive prefix ("C:"), leading separators, and everything up to and
// including the last parent-directory component ("/../", "\..\", mixed).
std::string SanitiseEntryName(std::string_view name);

// True when a (sanitised) name could still reach outside the base directory:
// any ".." component, a drive prefix or a leading separator.
bool LeadsOutsideBase(std::string_view name);

}  // namespace engine
