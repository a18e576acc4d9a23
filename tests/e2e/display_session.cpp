#include "display_session.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace e2e {

namespace {

// What the script runs once Xvfb and openbox are up: hands the display's name over
// in a file that appears whole, then holds the session open until it is ended.
constexpr char kHoldSession[] = "echo \"$DISPLAY\" > \"$0.part\" && mv \"$0.part\" \"$0\" && exec sleep infinity";

std::string FirstLineOf(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

}  // namespace

DisplaySession::DisplaySession(const std::string& logDirectory) {
  if (const char* display = std::getenv("DISPLAY")) previousDisplay_ = display;
  const std::string displayFile = logDirectory + "/display";
  std::remove(displayFile.c_str());
  session_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"sh", E2E_XVFB_SESSION_SCRIPT, "--wm", "--", "sh", "-c", kHoldSession, displayFile},
      logDirectory + "/display_session.log");
  // The script gives up by itself when Xvfb or openbox does not start.
  WaitUntil([&] { return !FirstLineOf(displayFile).empty() || !session_->Running(); }, 30s);
  name_ = FirstLineOf(displayFile);
  if (name_.empty()) return;
  setenv("DISPLAY", name_.c_str(), 1);
  ready_ = true;
}

// The script, asked to end, stops openbox and Xvfb and removes its files; whatever
// outlives the bounded wait goes with the process group.
DisplaySession::~DisplaySession() {
  if (session_->Running()) {
    ::kill(session_->pid(), SIGTERM);
    session_->WaitForExit(10s);
  }
  session_.reset();
  if (previousDisplay_.empty()) {
    unsetenv("DISPLAY");
  } else {
    setenv("DISPLAY", previousDisplay_.c_str(), 1);
  }
}

}  // namespace e2e
