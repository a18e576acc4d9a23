#include "install_lock.h"

#include "transaction_names.h"

namespace engine {

InstallLock::InstallLock(std::string productDirectory)
    : productDirectory_(std::move(productDirectory)), path_(productDirectory_ + "\\" + kLockFileName) {
  madeProductDirectory_ = CreateDirectoryA(productDirectory_.c_str(), nullptr) != FALSE;
  file_ = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  heldByAnotherRun_ = file_ == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
}

InstallLock::~InstallLock() {
  if (file_ != INVALID_HANDLE_VALUE) {
    CloseHandle(file_);
    // Another run that opened it meanwhile holds it now, and the delete is refused.
    DeleteFileA(path_.c_str());
  }
  if (madeProductDirectory_) RemoveDirectoryA(productDirectory_.c_str());
}

}  // namespace engine
