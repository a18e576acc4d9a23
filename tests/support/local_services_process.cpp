#include "support/local_services.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "product/endpoints.h"
#include "support/temp_directory.h"

namespace testing_support {
namespace {

constexpr auto kStartLimit = std::chrono::seconds(20);
constexpr auto kStopLimit = std::chrono::seconds(5);

bool WaitForExit(pid_t pid, std::chrono::steady_clock::duration limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

struct LocalServices::Running {
  TempDirectory work;
  pid_t pid = -1;
};

LocalServices::LocalServices(const std::string& behaviourJson)
    : running_(std::make_unique<Running>()), work_(running_->work.path()), filesDirectory_(work_ + "/files") {
  std::filesystem::create_directory(filesDirectory_);
  SetBehaviour(behaviourJson);
  const std::string ready = work_ + "/ready";
  const std::vector<std::string> arguments = {
      "/usr/bin/python3", OVELSTRA_LOCAL_SERVICES_PROGRAM,
      "--version", endpoints::kVersionHost,
      "--report", endpoints::kReportHost,
      "--mirror1", endpoints::kMirror1Host,
      "--mirror2", endpoints::kMirror2Host,
      "--mirror3", std::string(endpoints::kMirror3Address) + ":8000",
      "--cert", TrustDirectory() + "/server.pem",
      "--key", TrustDirectory() + "/server.key",
      "--files", filesDirectory_,
      "--behaviour", work_ + "/behaviour.json",
      "--log", work_ + "/requests.log",
      "--ready", ready};
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  pid_t& pid = running_->pid;
  pid = fork();
  if (pid == 0) {
    // The services end with the test process, whatever way it ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (!ready_ && std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      break;
    }
    ready_ = std::filesystem::exists(ready);
    if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

LocalServices::~LocalServices() {
  const pid_t pid = running_->pid;
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (!WaitForExit(pid, kStopLimit)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

}  // namespace testing_support
