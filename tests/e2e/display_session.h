// A display of its own for one test: Xvfb with the openbox window manager (which
// minimise and keep-above need). DISPLAY points at it while the session lives.
#pragma once

#include <memory>
#include <string>

#include "child_process.h"

namespace e2e {

class DisplaySession {
 public:
  // Starts Xvfb on a free display and openbox on it, waiting (bounded) until the
  // window manager has taken the screen. ready() tells whether that worked.
  explicit DisplaySession(const std::string& logDirectory);
  ~DisplaySession();
  DisplaySession(const DisplaySession&) = delete;
  DisplaySession& operator=(const DisplaySession&) = delete;

  bool ready() const { return ready_; }
  const std::string& name() const { return name_; }  // ":N"

 private:
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> windowManager_;
  std::string name_;
  std::string previousDisplay_;
  bool ready_ = false;
};

}  // namespace e2e
