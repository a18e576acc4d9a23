#include "killed_run.h"

#include "winapi.h"

#include <filesystem>

namespace {

constexpr UINT kKilledExitCode = 0xDEAD;

std::size_t EntriesIn(const std::string& folder) {
  std::error_code error;
  std::size_t entries = 0;
  for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::directory_iterator();
       it.increment(error)) {
    ++entries;
  }
  return entries;
}

}  // namespace

// A process cannot kill a part of itself here: a small program of its own runs the install,
// and the test ends it with TerminateProcess.
bool RunKilledMidExtraction(const std::string& productDirectory, const std::string& hostPartsFolder) {
  std::string commandLine = "\"" OVELSTRA_KILLED_RUN_PROGRAM "\" \"" + productDirectory + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  while (WaitForSingleObject(process.hProcess, 1) == WAIT_TIMEOUT) {
    if (EntriesIn(hostPartsFolder) >= 50) {
      TerminateProcess(process.hProcess, kKilledExitCode);
      WaitForSingleObject(process.hProcess, INFINITE);
      break;
    }
  }
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hProcess);
  return exitCode == kKilledExitCode;
}
