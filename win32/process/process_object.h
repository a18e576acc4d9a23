// The kernel objects behind process, thread and token handles.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include "win32/types.h"
#include "win32_stand_in/handle_table.h"

namespace win32 {

// A process reached through a pidfd, so a handle never follows a recycled pid.
struct ProcessObject : KernelObject {
  ProcessObject(pid_t pid, int pidfd, DWORD access) : pid(pid), pidfd(pidfd), access(access) {}
  ~ProcessObject() override {
    if (pidfd >= 0) ::close(pidfd);
  }
  ProcessObject(const ProcessObject&) = delete;
  ProcessObject& operator=(const ProcessObject&) = delete;

  pid_t pid;
  int pidfd;
  DWORD access;
};

// The main thread of a process that CreateProcessA started.
struct ThreadObject : KernelObject {
  explicit ThreadObject(pid_t process) : process(process) {}
  pid_t process;
};

// Opens a pidfd for pid; a Win32 error code on failure.
DWORD OpenPidfd(pid_t pid, int& pidfd);

}  // namespace win32
