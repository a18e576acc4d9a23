/*
 * Reads and writes files, runs helper programs as real child processes and wraps registry calls
 * for the system tests. StartProgram returns once the child has become the program or has failed
 * to, and its pid then goes to IsRunning or WasKilled. RecordingTest passes a file path to started
 * programs through the environment, then waits for all children before it reads that file.
 */
#include "system_test_support.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace system_test {

// A file that cannot be opened reads as empty text, just like an empty file.
std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the caller goes on.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

void CopyProgram(const char* program, const std::string& hostPath) {
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(hostPath).parent_path());
  fs::copy_file(program, hostPath, fs::copy_options::overwrite_existing);
  fs::permissions(hostPath, fs::perms(0755));
  // Let nobody reach the copy through the temporary folders above it.
  for (fs::path folder = fs::path(hostPath).parent_path(); folder.has_relative_path() && folder != "/tmp";
       folder = folder.parent_path()) {
    ::chmod(folder.c_str(), 0755);
  }
}

bool BecomeNobody() {
  const passwd* nobody = ::getpwnam("nobody");
  // Groups and group id have to change first: after setuid the process no longer has the right to
  // change them.
  return nobody && ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0;
}

pid_t StartProgram(const std::string& hostPath, bool asNobody) {
  // The pipe closes on exec: once it reads empty, the child is the program.
  int execWatch[2];
  EXPECT_EQ(::pipe2(execWatch, O_CLOEXEC), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // _exit leaves the child without running the exit handlers or flushing the buffers it copied
    // from the test process.
    if (asNobody && !BecomeNobody()) ::_exit(126);
    ::execl(hostPath.c_str(), hostPath.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(execWatch[1]);
  char ignored;
  // Returns 0 once the child's write end is gone, by exec or by _exit. The parent's own write end
  // has to be closed before this, or the read would never end.
  while (::read(execWatch[0], &ignored, 1) < 0 && errno == EINTR) {
  }
  ::close(execWatch[0]);
  EXPECT_GT(child, 0);
  return child;
}

bool IsRunning(pid_t child) {
  int status = 0;
  // A child that has ended is reaped here, so a later WasKilled finds no status and returns false.
  return ::waitpid(child, &status, WNOHANG) == 0;
}

bool WasKilled(pid_t child) {
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void AdoptOrphans() { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }

void WaitForAllChildren() {
  // Goes on after an interrupting signal and stops when waitpid fails because no child is left.
  while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
}

HKEY CreateKey(HKEY root, const char* path, REGSAM access) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr),
            ERROR_SUCCESS)
      << path;
  return key;
}

LONG SetString(HKEY key, const char* name, const std::string& text) {
  // The size includes the NUL: "abc" is stored as 4 bytes.
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1));
}

std::string QueryString(HKEY root, const char* path, const char* name, REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ | view, &key) != ERROR_SUCCESS) return "";
  char buffer[4096] = "";
  // The byte held back keeps the zeroed buffer terminated when a value was stored without its NUL.
  DWORD size = sizeof buffer - 1;
  const LONG result = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? std::string(buffer) : std::string();
}

void RecordingTest::SetUp() {
  AdoptOrphans();
  setenv("SYSTEM_TEST_RECORD", record.c_str(), 1);
}

void RecordingTest::TearDown() { unsetenv("SYSTEM_TEST_RECORD"); }

std::vector<std::string> RecordingTest::Recorded() {
  // A recorder may still be writing, so the wait comes before the read. Removing the file
  // afterwards keeps old lines out of the next call.
  WaitForAllChildren();
  std::vector<std::string> lines = ReadLines(record);
  std::filesystem::remove(record);
  return lines;
}

}  // namespace system_test
