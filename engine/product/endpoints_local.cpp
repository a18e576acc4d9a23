// The local flavour's hosts: the local services' compiled-in ones unless a test named
// others, in this process or through the environment it started this process with.
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>

#include "compiled_hosts.h"
#include "product/endpoint_override.h"
#include "product/endpoints.h"

namespace endpoints {
namespace {

std::map<std::string, std::string> ParseHosts(const std::string& hosts) {
  std::map<std::string, std::string> parsed;
  std::istringstream items(hosts);
  std::string item;
  while (items >> item) {
    const std::size_t equals = item.find('=');
    if (equals != std::string::npos) parsed[item.substr(0, equals)] = item.substr(equals + 1);
  }
  return parsed;
}

std::mutex givenLock;

// Read from the environment once, at the first question; guarded by givenLock.
std::map<std::string, std::string>& Given() {
  static std::map<std::string, std::string> given = [] {
    const char* inherited = std::getenv(kHostsVariable);
    return ParseHosts(inherited ? inherited : "");
  }();
  return given;
}

std::string Host(const char* name, const char* compiledHost) {
  const std::lock_guard<std::mutex> hold(givenLock);
  const auto found = Given().find(name);
  return found == Given().end() ? compiledHost : found->second;
}

}  // namespace

void UseHosts(const std::string& hosts) {
  const std::lock_guard<std::mutex> hold(givenLock);
  Given() = ParseHosts(hosts);
}

std::string VersionHost() { return Host("version", compiled::kVersionHost); }
std::string ReportHost() { return Host("report", compiled::kReportHost); }
std::string Mirror1Host() { return Host("mirror1", compiled::kMirror1Host); }
std::string Mirror2Host() { return Host("mirror2", compiled::kMirror2Host); }
std::string Mirror3Host() { return Host("mirror3", compiled::kMirror3Host); }
// The local report service serves the maker's web pages too.
std::string WebHost() { return Host("report", compiled::kWebHost); }

}  // namespace endpoints
