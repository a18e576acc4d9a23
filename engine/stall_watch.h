// The stall rule of every transfer: fewer bytes than the limits' rate asks for in a window
// of stallSeconds, windows back to back, the first from when the connection is made.
// Judged over whole windows rather than libcurl's few-second average, which a server
// sending a burst now and then keeps above the rate for ever.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

class StallWatch {
 public:
  // The first call starts the first window; later ones (a redirect's connection) change nothing.
  void Start(std::uint64_t received);
  // Whether the window that has just passed brought too few bytes; a new one begins when
  // one has passed with enough.
  bool Stalled(std::uint64_t received);

 private:
  bool started_ = false;
  std::chrono::steady_clock::time_point windowStart_;
  std::uint64_t receivedAtWindowStart_ = 0;
};

}  // namespace engine
