/*
 * Turns a run status into plain display data and draws nothing itself, so the controller can read
 * the end of the run from the same value it then hands to the view.
 */
#include "wizard/status_display.h"

#include "engine/install_progress.h"

using engine::InstallStatus;

namespace wizard {

// Every status is named, without a default, so that a new one fails the build here.
StatusDisplay DisplayForStatus(InstallStatus status) {
  StatusDisplay display;
  switch (status) {
    case InstallStatus::QueryingVersion:
    case InstallStatus::Downloading:
    case InstallStatus::Extracting:
    case InstallStatus::CreatingShortcut:
    case InstallStatus::Registering:
      // A stage sets just its starting value, which moves the bar and the percentage together.
      display.progressValue = engine::StageStartProgress(status);
      break;
    case InstallStatus::DownloadFailed:
      display.failureText = "download error";
      display.opensDownloadGuide = true;
      break;
    case InstallStatus::ExtractionFailed:
      display.failureText = "Unzip error";
      display.opensDownloadGuide = true;
      break;
    case InstallStatus::Succeeded:
      display.finishes = true;
      break;
  }
  return display;
}

// The five stage statuses set neither field, so they leave the run open.
bool StatusDisplay::EndsRun() const { return failureText.has_value() || finishes; }

std::string PercentText(int value) { return std::to_string(value) + "%"; }

}  // namespace wizard
