/*
 * Starts host programs for callers of CreateProcessA and WinExec. PlanLaunch resolves the Windows
 * arguments into a LaunchPlan before any fork, and Launch carries the plan out through two forks
 * and an execve. The children report over a pipe that exec closes, so a failed start comes back as
 * an errno and leaves as a Win32 error code. A successful start yields a pid, which CreateProcessA
 * wraps in a process and a thread handle that its caller has to close.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "process_object.h"
#include "win32/errors.h"
#include "win32/process.h"
#include "win32_stand_in/command_line.h"
#include "win32_stand_in/errno_errors.h"
#include "win32_stand_in/prefix.h"

extern char** environ;

namespace {

// Follows symbolic links. Execute permission is not tested here, so a file without it is still
// found and the failure comes later, as execve's errno.
bool IsRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool HasExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  // A dot counts only in the last path component: "dir.d/tool" has no extension, "tool.exe" has
  // one.
  return dot != std::string::npos && path.find_first_of("/\\", dot) == std::string::npos;
}

// The host file for a program named on a Windows command line. A bare name is looked up
// on the host's PATH (never in the working directory); ".exe" is tried for a name
// without an extension, as Windows does.
std::string FindProgram(const std::string& name) {
  std::vector<std::string> candidates;
  // A separator or a colon makes the name a path, which is translated and never searched for on
  // PATH.
  if (name.find_first_of("\\/:") != std::string::npos) {
    candidates.push_back(win32::HostPath(name));
  } else if (const char* path = std::getenv("PATH")) {
    std::string_view directories = path;
    while (!directories.empty()) {
      const std::size_t colon = directories.find(':');
      const std::string_view directory = directories.substr(0, colon);
      // An empty PATH entry traditionally means the working directory, so skipping it keeps that
      // directory out of the search.
      if (!directory.empty()) candidates.push_back(std::string(directory) + "/" + name);
      directories = colon == std::string_view::npos ? std::string_view() : directories.substr(colon + 1);
    }
  }
  for (const std::string& candidate : candidates) {
    if (candidate.empty()) continue;
    if (IsRegularFile(candidate)) return candidate;
    // Both spellings are tried in one directory before the next: "tool" with PATH "/a:/b" tries
    // /a/tool, /a/tool.exe, /b/tool, /b/tool.exe.
    if (!HasExtension(name) && IsRegularFile(candidate + ".exe")) return candidate + ".exe";
  }
  return "";
}

// The program of a command line given without an application name. An unquoted name
// with blanks is tried up to each blank in turn, as Windows does: "C:\Program Files\a b"
// finds "C:\Program", else "C:\Program Files\a", else "C:\Program Files\a b".
std::string FindProgramOfCommandLine(std::string_view line, const std::string& firstArgument) {
  if (line.empty() || line[0] == '"') return FindProgram(firstArgument);
  // The loop needs no condition: once no blank is left, substr takes the whole line and the return
  // below ends the search, found or not.
  for (std::size_t blank = line.find_first_of(" \t");; blank = line.find_first_of(" \t", blank + 1)) {
    const std::string program = FindProgram(std::string(line.substr(0, blank)));
    if (!program.empty() || blank == std::string_view::npos) return program;
  }
}

// "NAME=value\0...\0\0" as CreateProcessA's environment block gives it.
std::vector<std::string> EnvironmentBlock(const char* block) {
  std::vector<std::string> variables;
  // An entry of length zero ends the block, so "A=1\0B=2\0\0" gives two variables and a block that
  // starts with a zero byte gives none.
  for (const char* entry = block; *entry; entry += std::strlen(entry) + 1) variables.emplace_back(entry);
  return variables;
}

// The pointers borrow the strings' buffers, so texts must outlive them and stay unchanged. The
// closing null is the end mark execve looks for.
std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

struct LaunchPlan {
  std::string program;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  // False passes on our own environ; true with an empty list gives the program an empty
  // environment.
  bool ownEnvironment = false;
  std::string workingDirectory;
  // Indexed by descriptor 0, 1 and 2. A marked stream is opened on /dev/null, an unmarked one
  // stays as inherited.
  bool nullStandardHandles[3] = {false, false, false};
};

// What the started program's side of the status pipe reports.
struct LaunchReport {
  int kind;  // 'P': the program's pid follows; 'E': errno of a failed start follows
  int value;
};

// Two processes write to the same pipe. A record is far smaller than PIPE_BUF, so each write is
// atomic and the records cannot mix.
void Report(int pipe, int kind, int value) {
  const LaunchReport report{kind, value};
  [[maybe_unused]] const ssize_t ignored = ::write(pipe, &report, sizeof report);
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void BecomeProgram(const LaunchPlan& plan, char* const* argv, char* const* envp, int statusPipe) {
  // A blocked signal mask and ignored signals survive exec, so without this reset the program
  // would start with ours.
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &defaults, nullptr);
  if (!plan.workingDirectory.empty() && ::chdir(plan.workingDirectory.c_str()) != 0) {
    Report(statusPipe, 'E', errno);
    ::_exit(127);
  }
  for (int stream = 0; stream < 3; ++stream) {
    if (!plan.nullStandardHandles[stream]) continue;
    // If the stream was closed, open may return that very descriptor; closing it then would undo
    // the work. O_CLOEXEC is left out so that it survives exec in that case.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != stream) {
      ::dup2(null, stream);
      ::close(null);
    }
  }
  ::execve(plan.program.c_str(), argv, envp);
  // Reached only when execve failed, as it does not return on success.
  Report(statusPipe, 'E', errno);
  ::_exit(127);
}

// Starts the program detached from us (a middle child exits at once, so the program is
// never our zombie) and returns its pid, or -1 with errno set.
pid_t Launch(LaunchPlan& plan) {
  // The pointer arrays are built before the fork because allocating memory is not
  // async-signal-safe in the child.
  std::vector<char*> argv = NullTerminated(plan.arguments);
  std::vector<char*> envp = plan.ownEnvironment ? NullTerminated(plan.environment) : std::vector<char*>();
  char* const* environment = plan.ownEnvironment ? envp.data() : environ;
  int statusPipe[2];
  // A successful exec closes the program's write end through O_CLOEXEC. Without the flag the read
  // loop below would wait until the program itself ended.
  if (::pipe2(statusPipe, O_CLOEXEC) != 0) return -1;
  const pid_t middle = ::fork();
  if (middle < 0) {
    // The close calls may overwrite errno, which the caller reads.
    const int failure = errno;
    ::close(statusPipe[0]);
    ::close(statusPipe[1]);
    errno = failure;
    return -1;
  }
  if (middle == 0) {
    ::close(statusPipe[0]);
    const pid_t program = ::fork();
    if (program == 0) BecomeProgram(plan, argv.data(), environment, statusPipe[1]);
    Report(statusPipe[1], program < 0 ? 'E' : 'P', program < 0 ? errno : program);
    ::_exit(0);
  }
  ::close(statusPipe[1]);
  while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_t program = -1;
  int failure = 0;
  LaunchReport report{};
  ssize_t count;
  // Ends at end of file, when both children have let go of the write end; ours had to be closed
  // first for that. The 'P' and 'E' records may come in either order, so both are kept until the
  // end.
  while ((count = ::read(statusPipe[0], &report, sizeof report)) != 0) {
    if (count < 0 && errno == EINTR) continue;
    if (count != sizeof report) break;
    if (report.kind == 'P') program = report.value;
    if (report.kind == 'E') failure = report.value;
  }
  ::close(statusPipe[0]);
  // A failure outweighs a pid: 'P' 1234 together with 'E' ENOENT returns -1 with errno ENOENT.
  // ECHILD covers the case that neither record arrived.
  if (failure != 0 || program < 0) {
    errno = failure != 0 ? failure : ECHILD;
    return -1;
  }
  return program;
}

DWORD LaunchError(int errnoValue) {
  if (errnoValue == ENOEXEC) return ERROR_BAD_EXE_FORMAT;
  return win32::ErrorFromErrno(errnoValue);
}

// Builds what CreateProcessA starts; a Win32 error code when it cannot.
DWORD PlanLaunch(LPCSTR applicationName, LPCSTR commandLine, LPVOID environment, LPCSTR currentDirectory,
                 const STARTUPINFOA* startupInfo, LaunchPlan& plan) {
  if (!applicationName && !commandLine) return ERROR_INVALID_PARAMETER;
  // The split gives at least one element even for an empty line, so arguments[0] below exists.
  plan.arguments = win32::SplitCommandLine(commandLine ? commandLine : applicationName);
  plan.program = applicationName ? FindProgram(applicationName) : FindProgramOfCommandLine(commandLine, plan.arguments[0]);
  if (plan.program.empty()) return ERROR_FILE_NOT_FOUND;
  if (currentDirectory) {
    plan.workingDirectory = win32::HostPath(currentDirectory);
    struct stat status {};
    // Checked before the fork so that a bad directory gives ERROR_DIRECTORY instead of a
    // translated chdir errno.
    if (plan.workingDirectory.empty() || ::stat(plan.workingDirectory.c_str(), &status) != 0 ||
        !S_ISDIR(status.st_mode)) {
      return ERROR_DIRECTORY;
    }
  }
  if (environment) {
    plan.environment = EnvironmentBlock(static_cast<const char*>(environment));
    plan.ownEnvironment = true;
  }
  // Without the flag the three handle fields carry no meaning and are not looked at.
  if (startupInfo && (startupInfo->dwFlags & STARTF_USESTDHANDLES)) {
    plan.nullStandardHandles[0] = !startupInfo->hStdInput;
    plan.nullStandardHandles[1] = !startupInfo->hStdOutput;
    plan.nullStandardHandles[2] = !startupInfo->hStdError;
  }
  return ERROR_SUCCESS;
}

}  // namespace

// Leaves dwFlags at zero, so a structure filled here and passed to CreateProcessA marks no stream
// for /dev/null.
void WINAPI GetStartupInfoA(LPSTARTUPINFOA lpStartupInfo) {
  std::memset(lpStartupInfo, 0, sizeof(STARTUPINFOA));
  lpStartupInfo->cb = sizeof(STARTUPINFOA);
}

BOOL WINAPI CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                           BOOL, DWORD, LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                           LPPROCESS_INFORMATION lpProcessInformation) {
  if (!lpStartupInfo || !lpProcessInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  LaunchPlan plan;
  if (const DWORD error =
          PlanLaunch(lpApplicationName, lpCommandLine, lpEnvironment, lpCurrentDirectory, lpStartupInfo, plan)) {
    SetLastError(error);
    return FALSE;
  }
  const pid_t program = Launch(plan);
  if (program < 0) {
    SetLastError(LaunchError(errno));
    return FALSE;
  }
  int pidfd = -1;
  // A program that has already ended and been reaped has no pidfd. pidfd is then -1, which
  // ProcessObject accepts, and the call still succeeds.
  win32::OpenPidfd(program, pidfd);
  lpProcessInformation->hProcess =
      win32::RegisterHandle(std::make_unique<win32::ProcessObject>(program, pidfd, PROCESS_ALL_ACCESS));
  lpProcessInformation->hThread = win32::RegisterHandle(std::make_unique<win32::ThreadObject>(program));
  lpProcessInformation->dwProcessId = static_cast<DWORD>(program);
  // On Linux the main thread's id equals the process id.
  lpProcessInformation->dwThreadId = static_cast<DWORD>(program);
  return TRUE;
}

UINT WINAPI WinExec(LPCSTR lpCmdLine, UINT) {
  if (!lpCmdLine) return 0;
  // CreateProcessA takes a writable command line, so it gets a copy.
  std::string commandLine = lpCmdLine;
  STARTUPINFOA startupInfo;
  GetStartupInfoA(&startupInfo);
  PROCESS_INFORMATION processInformation{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startupInfo,
                      &processInformation)) {
    const DWORD error = GetLastError();
    // WinExec reports failure by a value below 32, so other errors are folded into
    // ERROR_BAD_FORMAT and success is 33.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? error : ERROR_BAD_FORMAT;
  }
  // Closing the handles does not end the program; it only frees what nobody would use.
  CloseHandle(processInformation.hProcess);
  CloseHandle(processInformation.hThread);
  return 33;
}
