// Stand-in only (see CMakeLists.txt): it reads the fresh prefix's files or starts helpers with fork.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_prefix.h"
#include "system/process_control.h"
#include "system_test_support.h"
#include "win32_stand_in/command_line.h"

namespace {

using system_integration::LaunchProduct;
using system_integration::StopRunningProduct;
using system_test::CopyProgram;
using system_test::IsRunning;
using system_test::StartProgram;
using system_test::WasKilled;
using testing_support::TempDirectory;
using testing_support::TempPrefix;

// SIGKILL cannot be caught or ignored, so the blocking waitpid after it returns. The wait also
// reaps the child, after which its pid may be reused, so pass a child of this process that has not
// been waited for yet.
void Stop(pid_t child) {
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

TEST(CommandLine, SplitsByTheWindowsRules) {
  const struct {
    const char* line;
    std::vector<std::string> arguments;
  } cases[] = {
      {"\"C:\\Program Files (x86)\\Ovelstra\\Ovelstra.exe\"", {"C:\\Program Files (x86)\\Ovelstra\\Ovelstra.exe"}},
      {"C:\\a\\b.exe \"two words\"  plain\t", {"C:\\a\\b.exe", "two words", "plain"}},
      {"\"C:\\dir\\\" x", {"C:\\dir\\", "x"}},
      {"p a\\b\\c \\\\server\\share", {"p", "a\\b\\c", "\\\\server\\share"}},
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},
      {"p \"a\\\\\" b", {"p", "a\\", "b"}},
      {"p \"a\"\"b\" \"\" x", {"p", "a\"b", "", "x"}},
      {"p a\"b c\"d", {"p", "ab cd"}},
      {"xdg-open \"https://h.example/x?a=1&b=2\"", {"xdg-open", "https://h.example/x?a=1&b=2"}},
  };
  for (const auto& c : cases) EXPECT_EQ(win32::SplitCommandLine(c.line), c.arguments) << c.line;
}

TEST(Processes, SnapshotNamesEachProcessByItsExecutable) {
  TempDirectory directory;
  // The blank in the name checks that szExeFile is not cut at the first space.
  const std::string program = directory.path() + "/Ovelstra Test.exe";
  CopyProgram(SYSTEM_TEST_SLEEPER, program);
  const pid_t child = StartProgram(program);

  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
  PROCESSENTRY32 entry{};
  // The size has to be set before the first call, because Process32First rejects a structure whose
  // dwSize is too small, as the end of this test shows.
  entry.dwSize = sizeof entry;
  bool sawChild = false, sawSelf = false;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == static_cast<DWORD>(child)) {
      sawChild = true;
      EXPECT_STREQ(entry.szExeFile, "Ovelstra Test.exe");
      EXPECT_EQ(entry.th32ParentProcessID, GetCurrentProcessId());
      EXPECT_EQ(entry.cntThreads, 1u);
    }
    if (entry.th32ProcessID == GetCurrentProcessId()) {
      sawSelf = true;
      EXPECT_STREQ(entry.szExeFile, "system_tests");
    }
  }
  // The loop also ends on a real failure. This error code tells a completed walk from a broken
  // one, so it must be read before another call can change it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(sawChild && sawSelf);
  entry.dwSize = 8;
  EXPECT_FALSE(Process32First(snapshot, &entry));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_LENGTH));
  EXPECT_TRUE(CloseHandle(snapshot));
  Stop(child);
}

TEST(Processes, StopsEveryCopyOfTheProductButItself) {
  TempDirectory directory;
  // The first three names differ from the product's in letter case alone and must be stopped. The
  // other four contain or extend the name and must survive, so a prefix, suffix or substring match
  // would fail here.
  struct Copy {
    const char* name;
    bool asNobody;
    bool stopped;
    pid_t pid = 0;
  } copies[] = {
      {"Ovelstra.exe", false, true},     {"OVELSTRA.EXE", true, true},         {"ovelstra.exe", false, true},
      {"MyOvelstra.exe", false, false},  {"Ovelstra.dll.exe", false, false},   {"NotOvelstra.exe", false, false},
      {"ovelstra.exe.bak", false, false},
  };
  // The copies share one directory, which needs a case-sensitive file system: otherwise the three
  // spellings would overwrite one another.
  for (Copy& copy : copies) {
    CopyProgram(SYSTEM_TEST_SLEEPER, directory.path() + "/" + copy.name);
    copy.pid = StartProgram(directory.path() + "/" + copy.name, copy.asNobody);
  }
  // The stopping program is named exactly like the product.
  std::filesystem::create_directory(directory.path() + "/setup");
  // A directory of its own is needed because a sleeper with this same file name already runs from
  // the parent directory.
  const std::string installer = directory.path() + "/setup/Ovelstra.exe";
  CopyProgram(SYSTEM_TEST_STOP_PROBE, installer);
  const pid_t stopper = StartProgram(installer);
  int status = 0;
  // Waiting here makes sure the stopper has finished before the copies are examined. Had it killed
  // itself, WIFEXITED would be false.
  ASSERT_EQ(::waitpid(stopper, &status, 0), stopper);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the installer stopped itself";
  for (Copy& copy : copies) {
    if (copy.stopped) {
      EXPECT_TRUE(WasKilled(copy.pid)) << copy.name;
    } else {
      EXPECT_TRUE(IsRunning(copy.pid)) << copy.name;
      // Survivors are ended here so that no sleeper outlives the test.
      Stop(copy.pid);
    }
  }
}

// A user who may not signal another user's processes: the debug privilege is not granted,
// the other user's copy keeps running, and the walk still reaches the user's own copy.
TEST(Processes, AnotherUsersCopySurvivesWithoutTheRightToSignalIt) {
  TempDirectory directory;
  CopyProgram(SYSTEM_TEST_SLEEPER, directory.path() + "/Ovelstra.exe");
  CopyProgram(SYSTEM_TEST_SLEEPER, directory.path() + "/OVELSTRA.EXE");
  const pid_t othersCopy = StartProgram(directory.path() + "/Ovelstra.exe");
  const pid_t ownCopy = StartProgram(directory.path() + "/OVELSTRA.EXE", true);

  // Giving up privileges happens in a forked child, so the test process keeps the right to stop
  // the other user's copy at the end.
  const pid_t unprivileged = ::fork();
  ASSERT_GE(unprivileged, 0);
  // A failed expectation in the child would not reach the parent's test result, so the child
  // reports through its exit status: 10 to 13 name the step that failed, 0 means success. Using
  // _exit skips the exit handlers and buffered output inherited from the parent.
  if (unprivileged == 0) {
    if (!system_test::BecomeNobody()) ::_exit(10);
    if (OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(othersCopy)) ||
        GetLastError() != static_cast<DWORD>(ERROR_ACCESS_DENIED)) {
      ::_exit(11);
    }
    HANDLE token = nullptr;
    TOKEN_PRIVILEGES privilege{1, {{{0, 0}, SE_PRIVILEGE_ENABLED}}};
    TOKEN_PRIVILEGES previous{};
    DWORD previousSize = sizeof previous;
    // AdjustTokenPrivileges succeeds even when it could not enable a privilege, so the last error
    // has to be read as well. The previous state lists changed privileges, hence a count of 0
    // here.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token) ||
        !LookupPrivilegeValueA(nullptr, SE_DEBUG_NAME, &privilege.Privileges[0].Luid) ||
        !AdjustTokenPrivileges(token, FALSE, &privilege, sizeof privilege, &previous, &previousSize) ||
        GetLastError() != static_cast<DWORD>(ERROR_NOT_ALL_ASSIGNED) || previous.PrivilegeCount != 0) {
      ::_exit(12);
    }
    CloseHandle(token);
    ::_exit(StopRunningProduct("Ovelstra.exe") ? 0 : 13);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(unprivileged, &status, 0), unprivileged);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit status " << WEXITSTATUS(status);
  EXPECT_TRUE(IsRunning(othersCopy));
  EXPECT_TRUE(WasKilled(ownCopy));
  Stop(othersCopy);
}

TEST(Processes, DebugPrivilegeIsEnabledAndPutBackWhereItIsHeld) {
  HANDLE token = nullptr;
  // A thread that is not impersonating has no token of its own, which is why the process token is
  // opened next.
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, FALSE, &token));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_TOKEN));
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
  TOKEN_PRIVILEGES privilege{1, {{{0, 0}, SE_PRIVILEGE_ENABLED}}};
  ASSERT_TRUE(LookupPrivilegeValueA(nullptr, SE_DEBUG_NAME, &privilege.Privileges[0].Luid));
  // The second round proves the restore worked: had the privilege stayed enabled, enabling it
  // again would change nothing and PrivilegeCount would be 0 instead of 1.
  for (int round = 0; round < 2; ++round) {
    TOKEN_PRIVILEGES previous{};
    DWORD previousSize = sizeof previous;
    ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &privilege, sizeof privilege, &previous, &previousSize));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    // Enabled now, disabled before: putting back the previous state disables it again.
    ASSERT_EQ(previous.PrivilegeCount, 1u);
    EXPECT_EQ(previous.Privileges[0].Attributes, 0u);
    ASSERT_TRUE(AdjustTokenPrivileges(token, FALSE, &previous, previousSize, nullptr, nullptr));
  }
  CloseHandle(token);

  // Asking for the previous state requires TOKEN_QUERY, so a token opened with the adjust right
  // alone is refused.
  HANDLE queryless = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &queryless));
  TOKEN_PRIVILEGES previous{};
  DWORD previousSize = sizeof previous;
  EXPECT_FALSE(AdjustTokenPrivileges(queryless, FALSE, &privilege, sizeof privilege, &previous, &previousSize));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(queryless);
  LUID luid{};
  EXPECT_FALSE(LookupPrivilegeValueA(nullptr, "SeMadeUpPrivilege", &luid));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SUCH_PRIVILEGE));
}

TEST(Processes, HandlesRefuseWhatTheyMayNotDo) {
  TempDirectory directory;
  CopyProgram(SYSTEM_TEST_SLEEPER, directory.path() + "/sleeper");
  const pid_t child = StartProgram(directory.path() + "/sleeper");
  // Rights are fixed when the handle is opened: this one cannot terminate the child, though the
  // same caller can open another that does.
  HANDLE queryOnly = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(child));
  ASSERT_NE(queryOnly, nullptr);
  EXPECT_FALSE(TerminateProcess(queryOnly, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  HANDLE terminating = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(child));
  ASSERT_NE(terminating, nullptr);
  EXPECT_TRUE(TerminateProcess(terminating, static_cast<UINT>(-1)));
  EXPECT_TRUE(WasKilled(child));
  // The handle still names the ended process, never a newcomer with its pid.
  EXPECT_FALSE(TerminateProcess(terminating, 1));
  EXPECT_TRUE(CloseHandle(terminating));
  EXPECT_TRUE(CloseHandle(queryOnly));
  EXPECT_EQ(OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(child)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

using Launching = system_test::RecordingTest;

TEST_F(Launching, ProductStartsInItsDirectoryFromAQuotedPath) {
  const char directory[] = "C:\\Program Files (x86)\\Ovelstra";
  const char executable[] = "C:\\Program Files (x86)\\Ovelstra\\Ovelstra.exe";
  CopyProgram(SYSTEM_TEST_RECORDER, prefix.Host(executable));
  ASSERT_TRUE(LaunchProduct(executable, directory));
  // The recorder reports its working directory first and then its arguments. The executable
  // arriving as one entry shows that the path was quoted, since an unquoted one would split at the
  // blank after "C:\Program".
  EXPECT_EQ(Recorded(), (std::vector<std::string>{prefix.Host(directory), executable}));
}

TEST_F(Launching, NothingStartsWithoutTheProductOrItsDirectory) {
  const char executable[] = "C:\\Apps\\Ovelstra\\Ovelstra.exe";
  // The order matters: the executable does not exist yet for this call, and once it is copied the
  // missing directory is the sole reason for the second refusal.
  EXPECT_FALSE(LaunchProduct(executable, "C:\\Apps\\Ovelstra"));
  CopyProgram(SYSTEM_TEST_RECORDER, prefix.Host(executable));
  EXPECT_FALSE(LaunchProduct(executable, "C:\\Apps\\Missing"));
  EXPECT_TRUE(Recorded().empty());
}

// A quote in the chosen folder's name cannot end the quoted path and pass the rest as
// arguments to another program.
TEST_F(Launching, AQuoteInThePathStartsNothing) {
  CopyProgram(SYSTEM_TEST_RECORDER, prefix.Host("C:\\a.exe"));
  // Merely wrapped in quotes, this path would read as program C:\a with the arguments --evil and
  // \Ovelstra\Ovelstra.exe. With .exe added, that program is the recorder placed at C:\a.exe, so a
  // wrong start would leave a record.
  const char executable[] = "C:\\a\" --evil \"\\Ovelstra\\Ovelstra.exe";
  EXPECT_FALSE(LaunchProduct(executable, "C:\\"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(Launching, CreateProcessSaysWhyAProgramDoesNotStart) {
  system_test::WriteText(prefix.Host("C:\\notes.txt"), "text");
  // This file gets execute permission but has neither a binary header nor an interpreter line,
  // giving a format error. The text file above lacks the permission and is denied instead.
  system_test::WriteText(prefix.Host("C:\\script.exe"), "no interpreter line\n");
  ::chmod(prefix.Host("C:\\script.exe").c_str(), 0755);
  CopyProgram(SYSTEM_TEST_RECORDER, prefix.Host("C:\\tools\\rec.exe"));
  const struct {
    const char* commandLine;
    const char* directory;
    DWORD error;
  } cases[] = {
      {"\"C:\\missing.exe\" x", nullptr, ERROR_FILE_NOT_FOUND},
      {"C:\\notes.txt", nullptr, ERROR_ACCESS_DENIED},
      {"C:\\script.exe", nullptr, ERROR_BAD_EXE_FORMAT},
      {"C:\\tools\\rec.exe", "C:\\nowhere", ERROR_DIRECTORY},
      {"no-such-program-on-path x", nullptr, ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    // CreateProcessA takes a writable command line, so the literal is copied into a string first.
    std::string commandLine = c.commandLine;
    STARTUPINFOA startupInfo;
    GetStartupInfoA(&startupInfo);
    PROCESS_INFORMATION information{};
    EXPECT_FALSE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, c.directory,
                                &startupInfo, &information))
        << c.commandLine;
    EXPECT_EQ(GetLastError(), c.error) << c.commandLine;
  }
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(Launching, WinExecFindsProgramsAsWindowsDoes) {
  CopyProgram(SYSTEM_TEST_RECORDER, prefix.Host("C:\\tools\\rec.exe"));
  // WinExec returns a value above 31 on success and an error code otherwise. The name is given
  // without .exe, which is added for the search, while the recorded first argument stays as typed.
  EXPECT_GT(WinExec("C:\\tools\\rec \"one arg\" two", SW_SHOW), 31u);
  EXPECT_EQ(Recorded(),
            (std::vector<std::string>{std::filesystem::current_path().string(), "C:\\tools\\rec", "one arg", "two"}));

  CopyProgram(SYSTEM_TEST_RECORDER, directory.path() + "/bin/webrec");
  // The value is copied because the setenv below may invalidate the pointer getenv returned.
  const std::string path = std::getenv("PATH");
  setenv("PATH", (directory.path() + "/bin:" + path).c_str(), 1);
  const UINT started = WinExec("webrec \"%1\"", SW_SHOW);
  // PATH is restored before the checks, so a failed expectation cannot leave it altered for later
  // tests.
  setenv("PATH", path.c_str(), 1);
  EXPECT_GT(started, 31u);
  // The quotes are removed but %1 arrives unchanged: nothing expands it on the way.
  EXPECT_EQ(Recorded().back(), "%1");
  EXPECT_EQ(WinExec("C:\\tools\\missing.exe", SW_SHOW), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
