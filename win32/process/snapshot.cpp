/*
 * Answers the tool help process listing from /proc. CreateToolhelp32Snapshot walks the numbered
 * directories once and keeps the result in a Snapshot behind a handle. Process32First and
 * Process32Next then copy out one entry per call, so processes that start or end later do not
 * change the list. The read position lives in the Snapshot, so callers that share a handle share
 * it too.
 */
#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "win32/errors.h"
#include "win32/process.h"
#include "win32_stand_in/errno_errors.h"
#include "win32_stand_in/handle_table.h"

namespace {

struct ProcessFacts {
  DWORD id = 0;
  DWORD parentId = 0;
  DWORD threads = 0;
  std::string exeFile;
};

struct Snapshot : win32::KernelObject {
  std::vector<ProcessFacts> processes;
  // Index of the entry handed out next; equal to processes.size() once the list is used up.
  std::size_t next = 0;
};

// Gives the text before the first end character, or an empty string when the file cannot be read;
// ExeFileName and ReadStat take empty as "not available".
std::string ReadFirstLine(const std::string& path, char end) {
  std::ifstream file(path, std::ios::binary);
  std::string line;
  std::getline(file, line, end);
  return line;
}

std::string BaseName(const std::string& path) {
  const std::size_t separator = path.find_last_of('/');
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The executable's file name: from the exe link, else the first argument, else the
// kernel's short name (kernel threads have neither of the first two).
std::string ExeFileName(const std::string& procDirectory) {
  char target[4096];
  // readlink adds no terminating zero, so the length it returns bounds the string. It also fails
  // where we may not read the link, and the next source is tried.
  const ssize_t length = ::readlink((procDirectory + "/exe").c_str(), target, sizeof target - 1);
  if (length > 0) {
    std::string path(target, static_cast<std::size_t>(length));
    static constexpr char kDeleted[] = " (deleted)";
    // Linux adds this suffix once the file has been unlinked: "/usr/bin/tool (deleted)" becomes
    // "tool".
    if (path.size() > sizeof kDeleted - 1 &&
        path.compare(path.size() - (sizeof kDeleted - 1), std::string::npos, kDeleted) == 0) {
      path.resize(path.size() - (sizeof kDeleted - 1));
    }
    return BaseName(path);
  }
  const std::string firstArgument = ReadFirstLine(procDirectory + "/cmdline", '\0');
  if (!firstArgument.empty()) return BaseName(firstArgument);
  return ReadFirstLine(procDirectory + "/comm", '\n');
}

// Parent and thread count from /proc/<pid>/stat, whose second field may hold blanks and ")".
bool ReadStat(const std::string& procDirectory, ProcessFacts& facts) {
  const std::string stat = ReadFirstLine(procDirectory + "/stat", '\n');
  // The last ")" ends the name, since the fields after it hold none.
  const std::size_t commEnd = stat.rfind(')');
  if (commEnd == std::string::npos) return false;
  std::istringstream fields(stat.substr(commEnd + 1));
  std::string field;
  // Counting starts at 3, the first field after the name: in "42 (a b) S 7 ..." S is field 3 and
  // the parent, 7, is field 4. A line that stops before field 20 is refused.
  for (int index = 3; fields >> field; ++index) {
    if (index == 4) facts.parentId = static_cast<DWORD>(std::stoul(field));
    if (index == 20) {
      facts.threads = static_cast<DWORD>(std::stoul(field));
      return true;
    }
  }
  return false;
}

std::vector<ProcessFacts> ListProcesses(DIR* proc) {
  std::vector<ProcessFacts> processes;
  while (const dirent* entry = ::readdir(proc)) {
    const std::string name = entry->d_name;
    // Skips entries such as "." and "self", and keeps stoul below from throwing on text that is
    // not a number.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    ProcessFacts facts;
    facts.id = static_cast<DWORD>(std::stoul(name));
    const std::string directory = "/proc/" + name;
    if (!ReadStat(directory, facts)) continue;  // ended while we looked
    facts.exeFile = ExeFileName(directory);
    processes.push_back(std::move(facts));
  }
  return processes;
}

BOOL FillEntry(HANDLE hSnapshot, LPPROCESSENTRY32 lppe, bool first) {
  Snapshot* snapshot = win32::HandleAs<Snapshot>(hSnapshot);
  if (!snapshot) return FALSE;
  if (!lppe || lppe->dwSize < sizeof(PROCESSENTRY32)) {
    SetLastError(ERROR_BAD_LENGTH);
    return FALSE;
  }
  if (first) snapshot->next = 0;
  // The normal end of a walk, and also the first answer for a snapshot taken without
  // TH32CS_SNAPPROCESS, whose list is empty.
  if (snapshot->next >= snapshot->processes.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  const ProcessFacts& facts = snapshot->processes[snapshot->next++];
  // Saved across the memset, so a caller's larger size is handed back unchanged.
  const DWORD size = lppe->dwSize;
  std::memset(lppe, 0, sizeof(PROCESSENTRY32));
  lppe->dwSize = size;
  lppe->th32ProcessID = facts.id;
  lppe->cntThreads = facts.threads;
  lppe->th32ParentProcessID = facts.parentId;
  // The same for every process; no host priority is read.
  lppe->pcPriClassBase = 8;
  // Longer names are cut; the cleared last byte keeps the text terminated.
  std::strncpy(lppe->szExeFile, facts.exeFile.c_str(), MAX_PATH - 1);
  return TRUE;
}

}  // namespace

HANDLE WINAPI CreateToolhelp32Snapshot(DWORD dwFlags, DWORD) {
  auto snapshot = std::make_unique<Snapshot>();
  if (dwFlags & TH32CS_SNAPPROCESS) {
    DIR* proc = ::opendir("/proc");
    if (!proc) {
      win32::SetLastErrorFromErrno();
      // Failure here is INVALID_HANDLE_VALUE, not null, so callers must test for that value.
      return INVALID_HANDLE_VALUE;
    }
    snapshot->processes = ListProcesses(proc);
    ::closedir(proc);
  }
  return win32::RegisterHandle(std::move(snapshot));
}

BOOL WINAPI Process32First(HANDLE hSnapshot, LPPROCESSENTRY32 lppe) { return FillEntry(hSnapshot, lppe, true); }

BOOL WINAPI Process32Next(HANDLE hSnapshot, LPPROCESSENTRY32 lppe) { return FillEntry(hSnapshot, lppe, false); }
