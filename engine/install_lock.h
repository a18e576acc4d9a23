// The file an install run holds open, shared with no one, from before its download to its
// end, so that a second installer never works on the same product directory at once.
#pragma once

#include <string>

#include "winapi.h"

namespace engine {

class InstallLock {
 public:
  // Takes the lock in `productDirectory`, making that folder when its parent exists.
  explicit InstallLock(std::string productDirectory);
  // Releases the lock; the lock file goes, and so does a product folder that this lock
  // made and that is still empty.
  ~InstallLock();
  InstallLock(const InstallLock&) = delete;
  InstallLock& operator=(const InstallLock&) = delete;

  // Another run holds it. When the lock could not be taken for any other reason (no
  // folder to put it in), the run goes on: it then has nothing there to protect.
  bool heldByAnotherRun() const { return heldByAnotherRun_; }

 private:
  std::string productDirectory_;
  std::string path_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  bool madeProductDirectory_ = false;
  bool heldByAnotherRun_ = false;
};

}  // namespace engine
