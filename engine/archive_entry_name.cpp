/*
 * Cuts an archive's entry name down to a relative one, then judges separately whether a name could
 * still leave the base directory, since a leading ".." survives the cutting and has to be refused.
 */
#include "archive_entry_name.h"

#include "ascii_text.h"

namespace engine {

namespace {

bool HasDrivePrefix(std::string_view name) {
  const bool letter = name.size() >= 2 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  return letter && name[1] == ':';
}

}  // namespace

std::string SanitiseEntryName(std::string_view name) {
  if (HasDrivePrefix(name)) name.remove_prefix(2);
  while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
  // Scans from the end so that the last parent step wins: "x/../y" matches at start 1, drops five
  // characters and leaves "y".
  for (std::size_t at = name.size(); at >= 4; --at) {
    const std::size_t start = at - 4;
    if (IsSeparator(name[start]) && name[start + 1] == '.' && name[start + 2] == '.' && IsSeparator(name[start + 3])) {
      name.remove_prefix(at);
      break;
    }
  }
  return std::string(name);
}

bool LeadsOutsideBase(std::string_view name) {
  if (HasDrivePrefix(name) || (!name.empty() && IsSeparator(name.front()))) return true;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace engine
