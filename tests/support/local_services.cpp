#include "support/local_services.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "product/endpoints.h"

namespace testing_support {
namespace {

constexpr auto kStartLimit = std::chrono::seconds(20);
constexpr auto kStopLimit = std::chrono::seconds(5);

std::string Unhex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  std::string field;
  while (std::getline(stream, field, '\t')) fields.push_back(field);
  return fields;
}

void WriteFile(const std::string& path, const std::string& text) {
  const std::string staging = path + ".new";
  std::ofstream(staging, std::ios::binary) << text;
  std::filesystem::rename(staging, path);
}

bool WaitForExit(pid_t pid, std::chrono::steady_clock::duration limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

std::string LocalServices::TrustDirectory() { return OVELSTRA_LOCAL_SERVICES_DIR; }

LocalServices::LocalServices(const std::string& behaviourJson) : filesDirectory_(work_.path() + "/files") {
  std::filesystem::create_directory(filesDirectory_);
  SetBehaviour(behaviourJson);
  const std::string ready = work_.path() + "/ready";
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
      "--behaviour", work_.path() + "/behaviour.json",
      "--log", work_.path() + "/requests.log",
      "--ready", ready};
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // The services end with the test process, whatever way it ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (!ready_ && std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    ready_ = std::filesystem::exists(ready);
    if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

LocalServices::~LocalServices() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  if (!WaitForExit(pid_, kStopLimit)) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void LocalServices::SetBehaviour(const std::string& behaviourJson) {
  WriteFile(work_.path() + "/behaviour.json", behaviourJson);
}

std::vector<RecordedRequest> LocalServices::Requests() const {
  std::vector<RecordedRequest> requests;
  std::ifstream log(work_.path() + "/requests.log");
  std::string line;
  while (std::getline(log, line)) {
    const std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() < 4) continue;
    requests.push_back({fields[0], fields[1], fields[2], Unhex(fields[3]), fields.size() > 4 ? Unhex(fields[4]) : ""});
  }
  return requests;
}

std::vector<RecordedRequest> LocalServices::RequestsTo(const std::string& endpoint) const {
  std::vector<RecordedRequest> chosen;
  for (RecordedRequest& request : Requests()) {
    if (request.endpoint == endpoint) chosen.push_back(std::move(request));
  }
  return chosen;
}

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

}  // namespace testing_support
