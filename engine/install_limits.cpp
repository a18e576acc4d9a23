/*
 * Holds one process-wide set of limits, built from the defaults on first use; setting replaces it
 * whole, also for holders of the returned reference.
 */
#include "engine/install_limits.h"

namespace engine {
namespace {

InstallLimits& Limits() {
  static InstallLimits limits = DefaultInstallLimits();
  return limits;
}

}  // namespace

InstallLimits DefaultInstallLimits() {
  InstallLimits limits;
  limits.maxArchiveBytes = OVELSTRA_MAX_ARCHIVE_BYTES;
  return limits;
}

const InstallLimits& CurrentInstallLimits() { return Limits(); }

void SetInstallLimits(const InstallLimits& limits) { Limits() = limits; }

}  // namespace engine
