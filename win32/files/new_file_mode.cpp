/*
 * Narrows a requested creation mode to the classes its parent folder grants access.
 */
#include "new_file_mode.h"

#include <sys/stat.h>

#include "host_path.h"

namespace win32 {

mode_t ModeInFolder(const std::string& hostPath, mode_t requested) {
  struct stat folder {};
  if (::stat(HostFolderOf(hostPath).c_str(), &folder) != 0) return requested;
  if ((folder.st_mode & S_IRWXG) == 0) requested &= ~static_cast<mode_t>(S_IRWXG);
  // In a 0750 folder, 0666 keeps its group bits and becomes 0660.
  if ((folder.st_mode & S_IRWXO) == 0) requested &= ~static_cast<mode_t>(S_IRWXO);
  return requested;
}

}  // namespace win32
