// A user leaving the install, played by another thread: once a condition holds, the
// run is cancelled. For tests that link the engine and its private headers.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "run_cancellation.h"

namespace testing_support {

class CancelFromAnotherThread {
 public:
  // `ready` is asked every 10 ms for at most 20 s; the flag is cleared when this goes.
  explicit CancelFromAnotherThread(std::function<bool()> ready)
      : thread_([this, ready = std::move(ready)] {
          for (int asked = 0; asked < 2000 && !leaving_; ++asked) {
            if (ready()) {
              engine::RequestRunCancel();
              return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        }) {}
  ~CancelFromAnotherThread() {
    leaving_ = true;
    thread_.join();
    engine::ClearRunCancel();
  }
  CancelFromAnotherThread(const CancelFromAnotherThread&) = delete;
  CancelFromAnotherThread& operator=(const CancelFromAnotherThread&) = delete;

 private:
  std::atomic<bool> leaving_{false};
  std::thread thread_;
};

}  // namespace testing_support
