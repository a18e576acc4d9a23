/*
 * Judges a transfer by the growth of its running byte total, compared once a window's time has
 * passed.
 */
#include "stall_watch.h"

#include "engine/install_limits.h"

namespace engine {

void StallWatch::Start(std::uint64_t received) {
  if (started_) return;
  started_ = true;
  windowStart_ = std::chrono::steady_clock::now();
  receivedAtWindowStart_ = received;
}

bool StallWatch::Stalled(std::uint64_t received) {
  const InstallLimits& limits = CurrentInstallLimits();
  const auto now = std::chrono::steady_clock::now();
  if (!started_ || now - windowStart_ < std::chrono::seconds(limits.stallSeconds)) return false;
  // For example, 100 bytes per second over 30 seconds asks for 3000 bytes.
  const auto needed = static_cast<std::uint64_t>(limits.stallBytesPerSecond) * static_cast<std::uint64_t>(limits.stallSeconds);
  if (received - receivedAtWindowStart_ < needed) return true;
  // Reached only after enough bytes; a stalled window keeps its old start.
  windowStart_ = now;
  receivedAtWindowStart_ = received;
  return false;
}

}  // namespace engine
