/*
 * The constructor hands fixed_wait a waiter that notes the reason and returns at once; the
 * destructor takes it away again. mutex_ guards reasons_, so waits on other threads can be
 * recorded while the test reads.
 */
#include "support/recorded_waits.h"

#include <algorithm>

namespace testing_support {

RecordedWaits::RecordedWaits() {
  // The waiter keeps this object's address, so it must not outlive the object.
  fixed_wait::ReplaceWaiter([this](fixed_wait::Reason reason, DWORD) {
    std::lock_guard lock(mutex_);
    reasons_.push_back(reason);
  });
}

RecordedWaits::~RecordedWaits() { fixed_wait::ReplaceWaiter(nullptr); }

std::vector<fixed_wait::Reason> RecordedWaits::reasons() const {
  std::lock_guard lock(mutex_);
  return reasons_;
}

std::size_t RecordedWaits::Count(fixed_wait::Reason reason) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count(reasons_.begin(), reasons_.end(), reason));
}

}  // namespace testing_support
