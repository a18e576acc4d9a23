/*
 * Holds one process-wide atomic flag, so a cancel requested on one thread is seen by a run polling
 * on another.
 */
#include "run_cancellation.h"

#include <atomic>

namespace engine {
namespace {

std::atomic<bool> cancelRequested{false};

}  // namespace

void RequestRunCancel() { cancelRequested.store(true); }

bool RunCancelled() { return cancelRequested.load(); }

void ClearRunCancel() { cancelRequested.store(false); }

}  // namespace engine
