// Where the progress bar stands during the install run: the value each stage begins at,
// and the download spread over its own stage up to where extraction begins. The engine
// scales the download with it and the wizard shows each stage's start, so the two
// always agree.
#pragma once

#include <optional>

#include "engine/install_status.h"

namespace engine {

// The bar's value when the stage begins; none for the statuses that end the run.
constexpr std::optional<int> StageStartProgress(InstallStatus status) {
  std::optional<int> start;
  switch (status) {
    case InstallStatus::QueryingVersion: start = 2; break;
    case InstallStatus::Downloading: start = 5; break;
    case InstallStatus::Extracting: start = 85; break;
    case InstallStatus::CreatingShortcut: start = 95; break;
    case InstallStatus::Registering: start = 98; break;
    case InstallStatus::Succeeded:
    case InstallStatus::DownloadFailed:
    case InstallStatus::ExtractionFailed: break;
  }
  return start;
}

// Download completion 0..100 as a bar value from the download's start to extraction's
// start (5..85), cut to a whole number.
constexpr int DownloadProgress(int percent) {
  constexpr double start = *StageStartProgress(InstallStatus::Downloading);
  constexpr double end = *StageStartProgress(InstallStatus::Extracting);
  return static_cast<int>(percent * ((end - start) / 100.0) + start);
}

}  // namespace engine
