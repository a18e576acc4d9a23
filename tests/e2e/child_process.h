// Programs the end-to-end tests start: run to completion with a time limit, or
// kept running and ended by the test. Children inherit the test's environment.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

struct CommandResult {
  int exitCode = -1;  // -1: did not exit by itself within the time limit
  std::string output;  // standard output
};

// Runs argv[0] (looked up in PATH) and collects its standard output; stops it
// when it outlives `timeout`.
CommandResult RunCommand(const std::vector<std::string>& argv, std::chrono::milliseconds timeout = 10s);

class ChildProcess {
 public:
  // Starts argv[0] with its standard output and error appended to logPath (when
  // given); pid() is 0 when it could not be started.
  explicit ChildProcess(const std::vector<std::string>& argv, const std::string& logPath = "");
  ~ChildProcess();  // kills what still runs of it and of what it started
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The exit code (128 + signal for a killed child), or nullopt when it still
  // runs after `timeout`.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  bool Running();
  void Kill();

 private:
  pid_t pid_ = 0;
  std::optional<int> exitCode_;
};

// The non-empty lines of a text.
std::vector<std::string> SplitLines(const std::string& text);

// Polls `condition` every 50 ms until it holds or `timeout` has passed.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

}  // namespace e2e
