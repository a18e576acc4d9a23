#include "display_session.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>

namespace e2e {

namespace {

// Xvfb writes the display number it chose to the descriptor given with -displayfd.
std::string ReadDisplayNumber(int descriptor, std::chrono::milliseconds timeout) {
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{descriptor, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char c;
    if (read(descriptor, &c, 1) != 1) break;
    if (c == '\n') return number;
    number += c;
  }
  return "";
}

bool WindowManagerRunning() {
  return RunCommand({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, 2s).output.find("window id") != std::string::npos;
}

}  // namespace

DisplaySession::DisplaySession(const std::string& logDirectory) {
  if (const char* display = std::getenv("DISPLAY")) previousDisplay_ = display;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return;
  fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", "1280x800x24",
                               "-nolisten", "tcp", "-noreset"},
      logDirectory + "/xvfb.log");
  close(pipeEnds[1]);
  const std::string number = ReadDisplayNumber(pipeEnds[0], 10s);
  close(pipeEnds[0]);
  if (number.empty()) return;
  name_ = ":" + number;
  setenv("DISPLAY", name_.c_str(), 1);
  windowManager_ = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"},
                                                  logDirectory + "/openbox.log");
  ready_ = WaitUntil(WindowManagerRunning, 10s);
}

DisplaySession::~DisplaySession() {
  windowManager_.reset();
  server_.reset();
  if (previousDisplay_.empty()) {
    unsetenv("DISPLAY");
  } else {
    setenv("DISPLAY", previousDisplay_.c_str(), 1);
  }
}

}  // namespace e2e
