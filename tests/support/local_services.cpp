#include "support/local_services.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {
namespace {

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

}  // namespace

std::string LocalServices::TrustDirectory() { return OVELSTRA_LOCAL_SERVICES_DIR; }

void LocalServices::SetBehaviour(const std::string& behaviourJson) {
  WriteFile(work_ + "/behaviour.json", behaviourJson);
}

std::vector<RecordedRequest> LocalServices::Requests() const {
  std::vector<RecordedRequest> requests;
  std::ifstream log(work_ + "/requests.log");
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
