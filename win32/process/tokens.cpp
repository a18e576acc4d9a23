/*
 * Emulates process tokens far enough for a program to switch on the debug privilege. A caller
 * opens a token on its own process, looks up the privilege's LUID and passes both to
 * AdjustTokenPrivileges, which checks the access recorded at opening. The enabled state lives in
 * one process-wide flag and not in the token object, so it outlasts a handle and is the same
 * through all of them. Whether the privilege can be granted comes from the process's effective
 * Linux capabilities.
 */
#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>

#include "process_object.h"
#include "win32/errors.h"
#include "win32/process.h"

namespace {

constexpr LUID kDebugPrivilege = {20, 0};
constexpr int kCapabilityKill = 5;

struct TokenObject : win32::KernelObject {
  explicit TokenObject(DWORD access) : access(access) {}
  DWORD access;
};

// The process token's one privilege of interest; threads share it, as they share the token.
std::atomic<bool> debugPrivilegeEnabled{false};

// Signalling other users' processes is what the debug privilege stands for here.
bool HoldsDebugPrivilege() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("CapEff:", 0) == 0) {
      // The mask is hexadecimal and follows a tab, which stoull skips. A mask of 0000000000000020
      // shifted right by 5 leaves 1, so the privilege counts as held.
      const unsigned long long capabilities = std::stoull(line.substr(7), nullptr, 16);
      return (capabilities >> kCapabilityKill) & 1;
    }
  }
  return false;
}

bool IsDebugPrivilege(const LUID& luid) {
  return luid.LowPart == kDebugPrivilege.LowPart && luid.HighPart == kDebugPrivilege.HighPart;
}

bool IsOwnProcess(HANDLE process) {
  if (process == GetCurrentProcess()) return true;
  const win32::ProcessObject* object = win32::HandleAs<win32::ProcessObject>(process);
  // A handle that yields no process object counts as foreign, so OpenProcessToken answers it with
  // ERROR_ACCESS_DENIED.
  return object && object->pid == ::getpid();
}

}  // namespace

BOOL WINAPI OpenThreadToken(HANDLE, DWORD, BOOL, PHANDLE TokenHandle) {
  // No thread has a token of its own here; a caller that gets ERROR_NO_TOKEN can go on to
  // OpenProcessToken.
  SetLastError(TokenHandle ? ERROR_NO_TOKEN : ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL WINAPI OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle) {
  if (!TokenHandle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!IsOwnProcess(ProcessHandle)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  *TokenHandle = win32::RegisterHandle(std::make_unique<TokenObject>(DesiredAccess));
  return TRUE;
}

BOOL WINAPI LookupPrivilegeValueA(LPCSTR lpSystemName, LPCSTR lpName, PLUID lpLuid) {
  // An empty system name is accepted like a null one; naming a machine is refused.
  if ((lpSystemName && *lpSystemName) || !lpName || !lpLuid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (::strcasecmp(lpName, SE_DEBUG_NAME) != 0) {
    SetLastError(ERROR_NO_SUCH_PRIVILEGE);
    return FALSE;
  }
  *lpLuid = kDebugPrivilege;
  return TRUE;
}

BOOL WINAPI AdjustTokenPrivileges(HANDLE TokenHandle, BOOL DisableAllPrivileges, PTOKEN_PRIVILEGES NewState,
                                  DWORD BufferLength, PTOKEN_PRIVILEGES PreviousState, LPDWORD ReturnLength) {
  const TokenObject* token = win32::HandleAs<TokenObject>(TokenHandle);
  if (!token) return FALSE;
  if (!(token->access & TOKEN_ADJUST_PRIVILEGES) || (PreviousState && !(token->access & TOKEN_QUERY))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!DisableAllPrivileges && !NewState) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool held = HoldsDebugPrivilege();
  const bool wasEnabled = debugPrivilegeEnabled.load();
  bool enable = wasEnabled;
  bool notAllAssigned = false;
  if (DisableAllPrivileges) {
    enable = false;
  } else {
    for (DWORD i = 0; i < NewState->PrivilegeCount; ++i) {
      const LUID_AND_ATTRIBUTES& entry = NewState->Privileges[i];
      if (!IsDebugPrivilege(entry.Luid) || !held) {
        notAllAssigned = true;
        continue;
      }
      // When the debug LUID is listed twice, the last entry decides.
      enable = (entry.Attributes & SE_PRIVILEGE_ENABLED) != 0;
    }
  }
  // The previous state lists the privileges that this call changes.
  const DWORD changed = enable != wasEnabled ? 1 : 0;
  const DWORD needed = sizeof(DWORD) + changed * sizeof(LUID_AND_ATTRIBUTES);
  if (ReturnLength) *ReturnLength = needed;
  if (PreviousState) {
    // ReturnLength is already set and the flag not yet stored, so after this failure nothing has
    // changed and the caller can retry with a larger buffer.
    if (BufferLength < needed) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    PreviousState->PrivilegeCount = changed;
    if (changed) PreviousState->Privileges[0] = {kDebugPrivilege, wasEnabled ? SE_PRIVILEGE_ENABLED : 0u};
  }
  debugPrivilegeEnabled = enable;
  // A privilege that is not held does not fail the call: it still returns TRUE, and only the last
  // error tells the caller.
  SetLastError(notAllAssigned ? ERROR_NOT_ALL_ASSIGNED : ERROR_SUCCESS);
  return TRUE;
}
