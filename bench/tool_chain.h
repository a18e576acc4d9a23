// The public tools doing an install's work, for the benchmarks to measure against:
// curl for the archive, its signature and the service round trips, minisign -V for the
// check, rm -rf for the clearing and bsdtar -x for the extraction.
#pragma once

#include <chrono>
#include <cstdlib>
#include <string>

#include "support/local_services.h"

namespace bench {

inline std::string ShellQuoted(const std::string& text) { return "'" + text + "'"; }

// Seconds the shell command took, or -1 when it failed.
inline double CommandSeconds(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return status == 0 ? seconds : -1;
}

// Download, check and clearing: curl fetches `url` into `archive` and its .minisig,
// minisign -V checks it with the build's key, rm -rf empties `tree`.
inline std::string FetchCheckClearCommand(const std::string& url, const std::string& archive, const std::string& tree) {
  const std::string key = testing_support::LocalServices::TrustDirectory() + "/signing.pub";
  return "curl -s -f -o " + ShellQuoted(archive) + " " + ShellQuoted(url) + " && curl -s -f -o " +
         ShellQuoted(archive + ".minisig") + " " + ShellQuoted(url + ".minisig") + " && minisign -V -q -p " +
         ShellQuoted(key) + " -m " + ShellQuoted(archive) + " && rm -rf " + ShellQuoted(tree) + " && mkdir " +
         ShellQuoted(tree);
}

inline std::string ExtractCommand(const std::string& archive, const std::string& tree) {
  return "bsdtar -x -f " + ShellQuoted(archive) + " -C " + ShellQuoted(tree);
}

// One form POST to a local service, trusting the build's CA.
inline std::string PostCommand(const std::string& url, const std::string& form) {
  const std::string ca = testing_support::LocalServices::TrustDirectory() + "/ca.pem";
  return "curl -s -f -o /dev/null --cacert " + ShellQuoted(ca) + " -d " + ShellQuoted(form) + " " + ShellQuoted(url);
}

}  // namespace bench
