// Work that mostly waits for the file system (deleting, renaming), shared by two threads:
// each call waits on the disk, so two at a time overlap those waits.
#pragma once

#include <cstddef>
#include <functional>
#include <system_error>
#include <thread>

namespace engine {

// Calls `step(index)` for every index below `count`, the even ones on a helper thread and
// the odd ones on this one (all on this one when no thread can be started). Returns once
// every step is done.
inline void OnTwoThreads(std::size_t count, const std::function<void(std::size_t index)>& step) {
  auto everyOther = [&step, count](std::size_t first) {
    for (std::size_t index = first; index < count; index += 2) step(index);
  };
  std::thread helper;
  try {
    helper = std::thread(everyOther, 0);
  } catch (const std::system_error&) {
    everyOther(0);
  }
  everyOther(1);
  if (helper.joinable()) helper.join();
}

}  // namespace engine
