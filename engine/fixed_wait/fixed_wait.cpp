#include "fixed_wait/fixed_wait.h"

#include <mutex>
#include <utility>

namespace fixed_wait {
namespace {

std::mutex waiterMutex;
Waiter replacedWaiter;

}  // namespace

void Wait(Reason reason, DWORD milliseconds) {
  Waiter waiter;
  {
    // Copied under the lock, called outside it: a wait must not hold up a replacement.
    std::lock_guard lock(waiterMutex);
    waiter = replacedWaiter;
  }
  if (waiter) {
    waiter(reason, milliseconds);
  } else {
    Sleep(milliseconds);
  }
}

void ReplaceWaiter(Waiter waiter) {
  std::lock_guard lock(waiterMutex);
  replacedWaiter = std::move(waiter);
}

}  // namespace fixed_wait
