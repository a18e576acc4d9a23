// The user-interface thread's message queue for tests without a window: wakes go in
// from the worker, the test's loop takes them out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace wizard {

// The user-interface thread's message queue: wakes go in from the worker, the loop takes them out.
class WakeQueue {
 public:
  void Post() {
    std::lock_guard lock(mutex_);
    ++posted_;
    messages_.push_back(kDrain);
    ready_.notify_one();
  }
  void PostQuit() {
    std::lock_guard lock(mutex_);
    messages_.push_back(kQuit);
    ready_.notify_one();
  }
  // false once the quit message is taken
  bool Wait() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !messages_.empty(); });
    return Take();
  }
  // false when the quit message is taken or nothing came in time
  bool WaitFor(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, limit, [&] { return !messages_.empty(); })) return false;
    return Take();
  }
  int posted() {
    std::lock_guard lock(mutex_);
    return posted_;
  }

 private:
  // Call with the lock held.
  bool Take() {
    const int message = messages_.front();
    messages_.pop_front();
    return message == kDrain;
  }

  static constexpr int kDrain = 1;
  static constexpr int kQuit = 2;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<int> messages_;
  int posted_ = 0;
};

}  // namespace wizard
