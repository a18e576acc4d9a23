// Files that root makes in a prefix another user owns.
#pragma once

namespace win32::registry {

// Gives the open file to the prefix directory's owner and group when the process
// runs as root, so that the prefix's user can still lock and rewrite what root made;
// does nothing for any other user. False with errno set when that fails.
bool GiveToPrefixOwner(int descriptor);

}  // namespace win32::registry
