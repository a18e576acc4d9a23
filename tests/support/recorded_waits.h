// Replaces the installer's fixed waits for the length of a test: each wait is recorded
// instead of slept, so a test sees which waits happened and does not wait in real time.
#pragma once

#include <mutex>
#include <vector>

#include "fixed_wait/fixed_wait.h"

namespace testing_support {

class RecordedWaits {
 public:
  RecordedWaits();
  ~RecordedWaits();  // sleeping again
  RecordedWaits(const RecordedWaits&) = delete;
  RecordedWaits& operator=(const RecordedWaits&) = delete;

  // The waits so far, in order, from any thread.
  std::vector<fixed_wait::Reason> reasons() const;
  std::size_t Count(fixed_wait::Reason reason) const;

 private:
  mutable std::mutex mutex_;
  std::vector<fixed_wait::Reason> reasons_;
};

}  // namespace testing_support
