// Windows share modes between opens of one file, kept as open-file-description
// locks on marker bytes far past any data: each open marks that it is open, what it
// does (reads, writes) and what it denies (no FILE_SHARE_READ, FILE_SHARE_WRITE or
// FILE_SHARE_DELETE), all as shared read locks, and probes the others' marks with a
// write lock. A deletion or a move marks itself the same way while it runs.
#pragma once

#include <sys/types.h>

#include <string>

#include "win32/types.h"

namespace win32 {

struct DataAccess {
  bool reads = false;
  bool writes = false;
};

// Opens the host path for the access with the other open(2) flags given. A writer
// is opened for reading too where the file allows it, so that its descriptor can
// carry marks; canMark tells whether it can. -1 with errno on failure.
int OpenForAccess(const std::string& hostPath, int flags, mode_t mode, DataAccess access, bool& canMark);

// Marks this open (the descriptor must be open for reading to carry marks;
// canMark false leaves it unmarked) and checks it against every other open
// that goes through the stand-in. False with ERROR_SHARING_VIOLATION when
// another open denies what this one does, or does what this one denies.
// The marks go when the descriptor's last copy is closed.
bool ClaimShareMode(int fd, DataAccess access, DWORD shareMode, bool canMark);

// What is about to happen to a file's name.
enum class Removal {
  Delete,   // deleted, or moved away as a move's source
  Replace,  // replaced by a move
};

// Holds a regular file open, marked as being removed, while its name is unlinked or
// renamed, so that an open racing the removal sees it. Closes when destroyed.
class RemovalClaim {
 public:
  RemovalClaim() = default;
  ~RemovalClaim();
  RemovalClaim(const RemovalClaim&) = delete;
  RemovalClaim& operator=(const RemovalClaim&) = delete;

  // Claims the file at hostPath (never following a link; anything but a regular
  // file needs no claim). A deletion is refused with ERROR_SHARING_VIOLATION while
  // another open that reads or writes leaves out FILE_SHARE_DELETE; a replacement
  // with ERROR_ACCESS_DENIED while any other open holds the file, as Windows never
  // renames over an open file. Only one claim per object.
  bool Claim(const std::string& hostPath, Removal removal);

 private:
  int fd_ = -1;
};

}  // namespace win32
