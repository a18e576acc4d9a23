#include "killed_run.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/install.h"

namespace fs = std::filesystem;
using engine::Install;
using engine::InstallStatus;

// A forked copy of the test runs the install and kills itself (kill -9) from a thread that
// counts the parts, so the kill lands mid-extraction.
bool RunKilledMidExtraction(const std::string& productDirectory, const std::string& hostPartsFolder) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    Install::Instance().SetStatusCallback([hostPartsFolder](InstallStatus status) {
      if (status != InstallStatus::Extracting) return;
      std::thread([hostPartsFolder] {
        for (;;) {
          std::error_code error;
          std::size_t written = 0;
          for (auto it = fs::directory_iterator(hostPartsFolder, error); !error && it != fs::directory_iterator();
               ++it) {
            ++written;
          }
          if (written >= 50) ::kill(::getpid(), SIGKILL);
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }).detach();
    });
    Install::Instance().Run(productDirectory);
    ::_exit(0);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
