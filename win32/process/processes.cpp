// glibc 2.36 declares these without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

#include "process_object.h"
#include "win32/errors.h"
#include "win32/process.h"
#include "win32_stand_in/errno_errors.h"

namespace win32 {

DWORD OpenPidfd(pid_t pid, int& pidfd) {
  pidfd = ::pidfd_open(pid, 0);
  if (pidfd >= 0) return ERROR_SUCCESS;
  return errno == ESRCH ? ERROR_INVALID_PARAMETER : ErrorFromErrno(errno);
}

}  // namespace win32

HANDLE WINAPI OpenProcess(DWORD dwDesiredAccess, BOOL, DWORD dwProcessId) {
  if (dwProcessId == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int pidfd = -1;
  if (const DWORD error = win32::OpenPidfd(static_cast<pid_t>(dwProcessId), pidfd)) {
    SetLastError(error);
    return nullptr;
  }
  auto process = std::make_unique<win32::ProcessObject>(static_cast<pid_t>(dwProcessId), pidfd, dwDesiredAccess);
  // A process that we may not signal is another user's: it does not open for us.
  if (::pidfd_send_signal(pidfd, 0, nullptr, 0) != 0) {
    SetLastError(errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return win32::RegisterHandle(std::move(process));
}

BOOL WINAPI TerminateProcess(HANDLE hProcess, UINT) {
  const win32::ProcessObject* process = win32::HandleAs<win32::ProcessObject>(hProcess);
  if (!process) return FALSE;
  if (!(process->access & PROCESS_TERMINATE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The host has no exit code to give: the process ends by SIGKILL. One that has already
  // ended cannot be terminated, as on Windows.
  if (::pidfd_send_signal(process->pidfd, SIGKILL, nullptr, 0) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

DWORD WINAPI GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

HANDLE WINAPI GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

HANDLE WINAPI GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA lpVersionInformation) {
  if (!lpVersionInformation || lpVersionInformation->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // What Windows reports to a program that declares no newer version in its manifest.
  lpVersionInformation->dwMajorVersion = 6;
  lpVersionInformation->dwMinorVersion = 2;
  lpVersionInformation->dwBuildNumber = 9200;
  lpVersionInformation->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(lpVersionInformation->szCSDVersion, 0, sizeof lpVersionInformation->szCSDVersion);
  return TRUE;
}
