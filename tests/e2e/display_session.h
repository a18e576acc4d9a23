// A display of its own for one test: tests/support/xvfb_session.sh with openbox
// (which minimise and keep-above need). DISPLAY points at it while the session lives.
#pragma once

#include <memory>
#include <string>

#include "child_process.h"

namespace e2e {

class DisplaySession {
 public:
  // Starts the session script, waiting (bounded) until it has a display whose window
  // manager has taken the screen. ready() tells whether that worked.
  explicit DisplaySession(const std::string& logDirectory);
  ~DisplaySession();
  DisplaySession(const DisplaySession&) = delete;
  DisplaySession& operator=(const DisplaySession&) = delete;

  bool ready() const { return ready_; }
  const std::string& name() const { return name_; }  // ":N"

 private:
  std::unique_ptr<ChildProcess> session_;
  std::string name_;
  std::string previousDisplay_;
  bool ready_ = false;
};

}  // namespace e2e
