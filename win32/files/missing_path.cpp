#include "missing_path.h"

#include <sys/stat.h>

#include <cerrno>

#include "win32/errors.h"

namespace win32 {
namespace {

bool ParentIsDirectory(std::string hostPath) {
  while (hostPath.size() > 1 && hostPath.back() == '/') hostPath.pop_back();
  const std::size_t slash = hostPath.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
  struct stat status;
  return ::stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

void SetLastErrorForPath(const std::string& hostPath, int errnoValue) {
  if (errnoValue == ENOENT && !ParentIsDirectory(hostPath)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
  } else {
    SetLastError(ErrorFromErrno(errnoValue));
  }
}

}  // namespace win32
