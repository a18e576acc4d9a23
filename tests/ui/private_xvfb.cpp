/*
 * Starts an Xvfb child that picks a free display and reports its number through a pipe, points
 * DISPLAY at it, and stops and reaps the child on destruction; if no number arrives, the display
 * name stays empty.
 */
#include "private_xvfb.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace testing_support {

PrivateXvfb::PrivateXvfb() {
  int ends[2];
  if (pipe(ends) != 0) return;
  server_ = fork();
  if (server_ == 0) {
    close(ends[0]);
    const std::string fd = std::to_string(ends[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's write end still open, a child that exits early would never end the read
  // below.
  close(ends[1]);
  // Kept open: Xvfb writes its number again whenever the server resets.
  readEnd_ = ends[0];
  char number[16] = {};
  if (server_ < 0 || read(readEnd_, number, sizeof number - 1) <= 0) return;
  display_ = ":" + std::to_string(std::atoi(number));
  setenv("DISPLAY", display_.c_str(), 1);
}

PrivateXvfb::~PrivateXvfb() {
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
  if (readEnd_ >= 0) close(readEnd_);
}

}  // namespace testing_support
