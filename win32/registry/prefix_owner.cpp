/*
 * Compares the file's owner and group with the prefix directory's and calls fchown just where they
 * differ, leaving early with success for a process that is not root.
 */
#include "prefix_owner.h"

#include <sys/stat.h>
#include <unistd.h>

#include "win32_stand_in/prefix.h"

namespace win32::registry {

bool GiveToPrefixOwner(int descriptor) {
  if (::geteuid() != 0) return true;
  struct stat prefix {};
  struct stat file {};
  if (::stat(PrefixDirectory().c_str(), &prefix) != 0 || ::fstat(descriptor, &file) != 0) return false;
  if (file.st_uid == prefix.st_uid && file.st_gid == prefix.st_gid) return true;
  return ::fchown(descriptor, prefix.st_uid, prefix.st_gid) == 0;
}

}  // namespace win32::registry
