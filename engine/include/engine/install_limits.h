// The bounds that keep a run finite against a hostile network or a full disk.
#pragma once

#include <cstdint>

namespace engine {

struct InstallLimits {
  // A transfer slower than this many bytes a second for stallSeconds has stalled.
  long stallBytesPerSecond = 1024;
  long stallSeconds = 30;
  // A download larger than this is refused (the build's OVELSTRA_MAX_ARCHIVE_BYTES).
  std::uint64_t maxArchiveBytes = 0;
  // Neither the download nor the extraction may leave less than this free on its volume.
  std::uint64_t freeSpaceReserveBytes = 64ull << 20;
};

// The limits every run uses: the build's unless a test or benchmark set others.
const InstallLimits& CurrentInstallLimits();
// For tests and benchmarks only: set before a run starts, never during one.
void SetInstallLimits(const InstallLimits& limits);
// The build's limits.
InstallLimits DefaultInstallLimits();

}  // namespace engine
