/*
 * Turns the errno of a failed path call into a Win32 last error, looking at the parent folder when
 * something is missing.
 */
#include "missing_path.h"

#include <sys/stat.h>

#include <cerrno>

#include "host_path.h"
#include "win32/errors.h"
#include "win32_stand_in/errno_errors.h"

namespace win32 {
namespace {

bool ParentIsDirectory(const std::string& hostPath) {
  struct stat status;
  return ::stat(HostFolderOf(hostPath).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

void SetLastErrorForPath(const std::string& hostPath, int errnoValue) {
  // The errno arrives by value, so the stat made here cannot disturb it.
  if (errnoValue == ENOENT && !ParentIsDirectory(hostPath)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
  } else {
    SetLastError(ErrorFromErrno(errnoValue));
  }
}

}  // namespace win32
