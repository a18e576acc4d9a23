// An Xvfb of the program's own on the first free display; DISPLAY points at it.
#pragma once

#include <sys/types.h>

#include <string>

namespace testing_support {

class PrivateXvfb {
 public:
  PrivateXvfb();
  ~PrivateXvfb();
  PrivateXvfb(const PrivateXvfb&) = delete;
  PrivateXvfb& operator=(const PrivateXvfb&) = delete;

  bool ready() const { return !display_.empty(); }
  const std::string& display() const { return display_; }  // ":N"

 private:
  pid_t server_ = -1;
  int readEnd_ = -1;
  std::string display_;
};

}  // namespace testing_support
