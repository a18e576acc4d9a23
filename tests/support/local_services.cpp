/*
 * Talks to the services through files in work_: behaviour.json goes out, behaviour.json.applied
 * and requests.log come back. SetBehaviour replaces the behaviour file and, once ready_ is set,
 * waits for the applied copy to equal it. Requests parses the whole log anew on each call and
 * RequestsTo filters that result. JsonString makes literals fit to stand in a behaviour text.
 */
#include "support/local_services.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace testing_support {
namespace {

// Two digits make one byte: "4a0d" gives 'J' and a carriage return. An odd last digit is dropped,
// and std::stoi throws on a pair that holds no hex number.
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

// The services take a moment to close or open their listening sockets; they say when they have.
constexpr auto kApplyLimit = std::chrono::seconds(10);

void WriteFile(const std::string& path, const std::string& text) {
  const std::string staging = path + ".new";
  // The unnamed stream is closed at the end of this statement, so the text is complete before the
  // rename puts it in place and a reader does not meet half a file.
  std::ofstream(staging, std::ios::binary) << text;
  std::filesystem::rename(staging, path);
}

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void WaitUntilApplied(const std::string& behaviourPath, const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + kApplyLimit;
  while (ReadWhole(behaviourPath + ".applied") != text && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

std::string LocalServices::TrustDirectory() { return OVELSTRA_LOCAL_SERVICES_DIR; }

void LocalServices::SetBehaviour(const std::string& behaviourJson) {
  const std::string path = work_ + "/behaviour.json";
  WriteFile(path, behaviourJson);
  // Before they run, the services read the file at their start.
  if (ready_) WaitUntilApplied(path, behaviourJson);
}

std::vector<RecordedRequest> LocalServices::Requests() const {
  std::vector<RecordedRequest> requests;
  std::ifstream log(work_ + "/requests.log");
  std::string line;
  while (std::getline(log, line)) {
    const std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() < 4) continue;
    // getline gives no field after a final tab, so a request with an empty body may arrive as four
    // fields instead of five.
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
