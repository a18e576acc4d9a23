// Install limits made small for the length of a test, so that a hostile mirror is
// refused within seconds; the build's limits come back afterwards.
#pragma once

#include <cstdint>

#include "engine/install_limits.h"

class SmallInstallLimits {
 public:
  static constexpr long kStallSeconds = 2;
  static constexpr std::uint64_t kMaxArchiveBytes = 8u << 20;

  explicit SmallInstallLimits(std::uint64_t freeSpaceReserveBytes = engine::DefaultInstallLimits().freeSpaceReserveBytes,
                              std::uint64_t maxArchiveBytes = kMaxArchiveBytes) {
    engine::InstallLimits limits = engine::DefaultInstallLimits();
    limits.stallSeconds = kStallSeconds;
    limits.maxArchiveBytes = maxArchiveBytes;
    limits.freeSpaceReserveBytes = freeSpaceReserveBytes;
    engine::SetInstallLimits(limits);
  }
  ~SmallInstallLimits() { engine::SetInstallLimits(engine::DefaultInstallLimits()); }
  SmallInstallLimits(const SmallInstallLimits&) = delete;
  SmallInstallLimits& operator=(const SmallInstallLimits&) = delete;
};
