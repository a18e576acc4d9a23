/*
 * Names the temporary copies of a hive and removes those whose writer has died. TemporaryTemplate
 * puts the writer's pid into the name, and ClearStaleTemporaries reads it back through WriterOf,
 * so both must agree on the format.
 */
#include "hive_temporaries.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace win32::registry {
namespace {

constexpr std::size_t kUniqueLength = 6;  // mkostemp's XXXXXX

// The writer's pid when `entry` is a copy of the hive named `hiveName`, else 0.
pid_t WriterOf(const std::string& entry, const std::string& hiveName) {
  const std::string prefix = hiveName + ".";
  if (entry.size() < prefix.size() + 2 + kUniqueLength || entry.compare(0, prefix.size(), prefix) != 0) return 0;
  // For user.reg.1234.aB3xYz the length is 20, so the dot is expected at 13 and the digits between
  // are 1234.
  const std::size_t dot = entry.size() - kUniqueLength - 1;
  if (entry[dot] != '.') return 0;
  const std::string digits = entry.substr(prefix.size(), dot - prefix.size());
  // Nine digits at most keep the pid within an int.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return 0;
  return static_cast<pid_t>(std::atol(digits.c_str()));
}

// Signal 0 only probes. A process of another user gives EPERM and so counts as alive.
bool IsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string TemporaryTemplate(const std::string& hivePath) {
  return hivePath + "." + std::to_string(::getpid()) + "." + std::string(kUniqueLength, 'X');
}

void ClearStaleTemporaries(const std::string& hivePath) {
  const std::filesystem::path hive(hivePath);
  const std::string folder = hive.parent_path().empty() ? "." : hive.parent_path().string();
  const std::string hiveName = hive.filename().string();
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return;
  while (const dirent* entry = ::readdir(directory)) {
    const pid_t writer = WriterOf(entry->d_name, hiveName);
    if (writer > 0 && IsGone(writer)) ::unlinkat(::dirfd(directory), entry->d_name, 0);
  }
  ::closedir(directory);
}

}  // namespace win32::registry
