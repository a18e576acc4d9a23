// Windows share modes between opens of one file, kept as open-file-description
// locks on marker bytes far past any data: each open marks what it does
// (reads, writes) and what it denies (no FILE_SHARE_READ, no FILE_SHARE_WRITE),
// all as shared read locks, and probes the others' marks with a write lock.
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

}  // namespace win32
