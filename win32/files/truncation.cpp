/*
 * Truncates a descriptor's file unless fstat shows it empty; a failed fstat still truncates.
 */
#include "truncation.h"

#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

bool EmptyFile(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) == 0 && status.st_size == 0) return true;
  return ::ftruncate(fd, 0) == 0;
}

}  // namespace win32
