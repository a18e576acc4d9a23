// The installer started where no display can be opened: it says why on standard
// error and fails, instead of ending at once with success.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_prefix.h"

namespace {

using testing_support::TempPrefix;

struct Outcome {
  int exitCode = -1;
  std::string standardError;
};

// Runs the real installer without Wayland and with `display` (empty: none) in `prefix`.
Outcome RunInstaller(const std::string& display, const std::string& prefix) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + display + " OVELSTRA_PREFIX='" + prefix +
                              "' timeout 60 '" OVELSTRA_SETUP_PROGRAM "' 2>&1 >/dev/null";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  char buffer[4096];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    outcome.standardError.append(buffer, read);
  }
  const int status = pclose(pipe);
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  return outcome;
}

TEST(NoDisplay, TheInstallerSaysWhyThereIsNoWindowAndFails) {
  for (const char* display : {"", "DISPLAY=:4711"}) {
    SCOPED_TRACE(*display ? display : "DISPLAY unset");
    TempPrefix prefix;
    const Outcome outcome = RunInstaller(display, prefix.directory());
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.standardError, "OvelstraSetup: cannot create the installer window: error 50\n");
  }
}

}  // namespace
