/*
 * Starts programs with posix_spawnp and follows them with waitpid calls that do not block, so that
 * time limits can be kept. RunCommand takes one program to its end, emptying its output pipe
 * between polls. ChildProcess keeps one running in a process group of its own and stores the exit
 * code once the child has been reaped; that stored code is what stops later calls from waiting for
 * the same pid again.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace e2e {

namespace {

// The pointers borrow the strings' memory, so `argv` must outlive their use. The closing null
// marks the end of the list for posix_spawnp.
std::vector<char*> ArgumentPointers(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// A child ended by SIGKILL (9) gives 128 + 9 = 137.
int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline runs to the end of the text; `start` then passes the size and
    // the loop ends.
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tried before the clock is read, so even a zero timeout checks it once.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

CommandResult RunCommand(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  int pipeEnds[2];
  // Close-on-exec keeps both pipe ends out of the child; the copy made as its standard output does
  // not carry the flag.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  pid_t pid = 0;
  std::vector<char*> pointers = ArgumentPointers(argv);
  const int spawned = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  CommandResult result;
  if (spawned != 0) {
    close(pipeEnds[0]);
    return result;
  }
  // A blocking read on a silent child would hold the loop past the deadline.
  fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  bool exited = false;
  char buffer[4096];
  // The pipe is drained on each round because a child that fills it would block in its write and
  // never exit.
  while (!exited) {
    ssize_t count;
    while ((count = read(pipeEnds[0], buffer, sizeof(buffer))) > 0) result.output.append(buffer, count);
    exited = waitpid(pid, &status, WNOHANG) == pid;
    if (!exited && std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child. The result keeps the output so far and the exit code -1.
      waitpid(pid, &status, 0);
      close(pipeEnds[0]);
      return result;
    }
    if (!exited) std::this_thread::sleep_for(10ms);
  }
  // Picks up what the child wrote between the last read and its exit.
  ssize_t count;
  while ((count = read(pipeEnds[0], buffer, sizeof(buffer))) > 0) result.output.append(buffer, count);
  close(pipeEnds[0]);
  result.exitCode = ExitCodeOf(status);
  return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& logPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!logPath.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  // A group of its own, so that ending it also ends what it started (the product).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Zero makes the child's own pid the group id, which the destructor relies on when it signals
  // `-pid_`.
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<char*> pointers = ArgumentPointers(argv);
  if (posix_spawnp(&pid_, pointers[0], &actions, &attributes, pointers.data(), environ) != 0) pid_ = 0;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  Kill();
  // Reaches descendants even when the child itself ended earlier. With `pid_` 0 the call would
  // signal the test's own group, hence the guard.
  if (pid_ != 0) kill(-pid_, SIGKILL);
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  WaitUntil([this] { return !Running(); }, timeout);
  return exitCode_;
}

bool ChildProcess::Running() {
  // Once reaped, the pid must not be asked for again: waitpid would fail, and the test below would
  // take that for a running child.
  if (pid_ == 0 || exitCode_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  exitCode_ = ExitCodeOf(status);
  return false;
}

void ChildProcess::Kill() {
  if (!Running()) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  exitCode_ = ExitCodeOf(status);
}

}  // namespace e2e
