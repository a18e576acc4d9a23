#include "system/process_control.h"

#include <string>

#include "winapi.h"

namespace system_integration {
namespace {

constexpr UINT kTerminatedExitCode = static_cast<UINT>(-1);

// The text after the last "\", lower-cased in ASCII only.
std::string ComparableName(const char* path) {
  std::string name = path;
  const std::size_t separator = name.find_last_of('\\');
  if (separator != std::string::npos) name.erase(0, separator + 1);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

bool TerminateById(DWORD processId) {
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
  if (!process) return false;
  TerminateProcess(process, kTerminatedExitCode);
  CloseHandle(process);
  return true;
}

// The thread's token, else the process's; null for any other failure.
HANDLE OpenPrivilegeToken() {
  HANDLE token = nullptr;
  if (OpenThreadToken(GetCurrentThread(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, FALSE, &token)) return token;
  if (GetLastError() != ERROR_NO_TOKEN) return nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return token;
  return nullptr;
}

// One more attempt with the debug privilege enabled around it.
void TerminateWithDebugPrivilege(DWORD processId) {
  HANDLE token = OpenPrivilegeToken();
  if (!token) return;
  TOKEN_PRIVILEGES privilege{};
  TOKEN_PRIVILEGES previous{};
  DWORD previousSize = sizeof previous;
  privilege.PrivilegeCount = 1;
  privilege.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (LookupPrivilegeValueA(nullptr, SE_DEBUG_NAME, &privilege.Privileges[0].Luid) &&
      AdjustTokenPrivileges(token, FALSE, &privilege, sizeof privilege, &previous, &previousSize) &&
      GetLastError() != ERROR_NOT_ALL_ASSIGNED) {
    TerminateById(processId);
    AdjustTokenPrivileges(token, FALSE, &previous, previousSize, nullptr, nullptr);
  }
  CloseHandle(token);
}

// The path as one argument by the C runtime's splitting rules: quoted, with backslashes
// before the closing quote doubled. False for a path holding a quote, which no Windows
// name holds and which would end the argument early and let the rest become arguments.
bool QuotedArgument(const std::string& path, std::string& quoted) {
  if (path.find('"') != std::string::npos) return false;
  std::size_t trailingBackslashes = 0;
  while (trailingBackslashes < path.size() && path[path.size() - 1 - trailingBackslashes] == '\\') {
    ++trailingBackslashes;
  }
  quoted = '"' + path + std::string(trailingBackslashes, '\\') + '"';
  return true;
}

bool OnWindowsNt() {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

}  // namespace

bool StopRunningProduct(const char* executableName) {
  const std::string wanted = ComparableName(executableName);
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return true;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) continue;
    // The whole name: "NotOvelstra.exe" or "ovelstra.exe.bak" is another program.
    if (ComparableName(entry.szExeFile) != wanted) continue;
    if (!TerminateById(entry.th32ProcessID) && OnWindowsNt()) TerminateWithDebugPrivilege(entry.th32ProcessID);
  }
  CloseHandle(snapshot);
  return true;
}

bool LaunchProduct(const char* executablePath, const char* workingDirectory) {
  std::string commandLine;
  if (!QuotedArgument(executablePath, commandLine)) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  STARTUPINFOA startupInfo;
  GetStartupInfoA(&startupInfo);
  startupInfo.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startupInfo.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION processInformation{};
  // The program is named apart from the command line, so nothing on it can choose another one.
  if (!CreateProcessA(executablePath, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, workingDirectory,
                      &startupInfo, &processInformation)) {
    return false;
  }
  CloseHandle(processInformation.hThread);
  CloseHandle(processInformation.hProcess);
  return true;
}

}  // namespace system_integration
