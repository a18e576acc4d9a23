#include "support/local_services.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "product/endpoints.h"
#include "support/endpoint_hosts.h"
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

// The services' hosts in the order of their arguments: version, report, mirror1, mirror2, mirror3.
std::vector<std::string> ServiceHosts() {
  return {endpoints::VersionHost(), endpoints::ReportHost(), endpoints::Mirror1Host(), endpoints::Mirror2Host(),
          endpoints::Mirror3Host()};
}

// The same host on a port the services pick, so that tests run side by side.
std::string OnFreePort(const std::string& hostPort) { return hostPort.substr(0, hostPort.rfind(':')) + ":0"; }

// A behaviour written before the services got their ports names the hosts of that moment:
// each is replaced by the one its service got, in one pass.
std::string WithHosts(const std::string& behaviour, const std::vector<std::string>& named,
                      const std::vector<std::string>& got) {
  std::string result;
  for (std::size_t at = 0; at < behaviour.size();) {
    std::size_t which = 0;
    while (which < named.size() && behaviour.compare(at, named[which].size(), named[which]) != 0) ++which;
    if (which == named.size()) {
      result += behaviour[at++];
    } else {
      result += got[which];
      at += named[which].size();
    }
  }
  return result;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

struct LocalServices::Running {
  TempDirectory work;
  pid_t pid = -1;
  // The hosts the endpoints named before these services pointed them at theirs.
  std::optional<std::string> replacedHosts;
};

LocalServices::LocalServices(const std::string& behaviourJson)
    : running_(std::make_unique<Running>()), work_(running_->work.path()), filesDirectory_(work_ + "/files") {
  std::filesystem::create_directory(filesDirectory_);
  SetBehaviour(behaviourJson);
  const std::string ready = work_ + "/ready";
  const std::string hosts = work_ + "/hosts";
  const std::vector<std::string> named = ServiceHosts();
  const std::vector<std::string> arguments = {
      "/usr/bin/python3", OVELSTRA_LOCAL_SERVICES_PROGRAM,
      "--version", OnFreePort(named[0]),
      "--report", OnFreePort(named[1]),
      "--mirror1", OnFreePort(named[2]),
      "--mirror2", OnFreePort(named[3]),
      "--mirror3", OnFreePort(named[4]),
      "--cert", TrustDirectory() + "/server.pem",
      "--key", TrustDirectory() + "/server.key",
      "--files", filesDirectory_,
      "--behaviour", work_ + "/behaviour.json",
      "--log", work_ + "/requests.log",
      "--ready", ready,
      "--hosts", hosts};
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
  if (!ready_) return;
  running_->replacedHosts = PointEndpointsAt(ReadWhole(hosts));
  const std::string behaviour = WithHosts(behaviourJson, named, ServiceHosts());
  if (behaviour != behaviourJson) SetBehaviour(behaviour);
}

LocalServices::~LocalServices() {
  if (running_->replacedHosts) PointEndpointsAt(*running_->replacedHosts);
  const pid_t pid = running_->pid;
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (!WaitForExit(pid, kStopLimit)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

}  // namespace testing_support
