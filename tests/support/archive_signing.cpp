/*
 * Runs the signing script as a child process and waits for it. The arguments go over directly,
 * without a shell command line, so paths need no quoting.
 */
#include "support/archive_signing.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "support/local_services.h"

extern char** environ;

namespace testing_support {

bool SignWithLocalKey(const std::string& archive, const std::string& claimedVersion) {
  const std::vector<std::string> arguments = {"/bin/sh", OVELSTRA_SIGN_ARCHIVE_TOOL, archive,
                                              LocalServices::TrustDirectory() + "/signing.sec", claimedVersion};
  std::vector<char*> argv;
  // The pointers refer to the strings in arguments, which must stay unchanged until the spawn.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // Success needs a normal exit with status 0; death by signal counts as failure.
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testing_support
