/*
 * Tells directories by a trailing slash or backslash or an attribute bit, and symbolic links by
 * the attributes' upper half.
 */
#include "zip/entry.h"

namespace zip {

bool Entry::IsDirectory() const {
  if (!name.empty() && (name.back() == '/' || name.back() == '\\')) return true;
  return (externalAttributes & 0x10) != 0;
}

bool Entry::IsSymbolicLink() const {
  constexpr std::uint32_t kTypeMask = 0170000, kLink = 0120000;
  return ((externalAttributes >> 16) & kTypeMask) == kLink;
}

}  // namespace zip
