#include "wizard/status_display.h"

using engine::InstallStatus;

namespace wizard {
namespace {

StatusDisplay ShowsProgress(int value) {
  StatusDisplay display;
  display.progressValue = value;
  return display;
}

StatusDisplay ShowsFailure(const char* text) {
  StatusDisplay display;
  display.failureText = text;
  display.opensDownloadGuide = true;
  return display;
}

StatusDisplay Finishes() {
  StatusDisplay display;
  display.finishes = true;
  return display;
}

}  // namespace

StatusDisplay DisplayForStatus(InstallStatus status) {
  switch (status) {
    case InstallStatus::QueryingVersion: return ShowsProgress(2);
    case InstallStatus::Downloading: return ShowsProgress(5);
    case InstallStatus::Extracting: return ShowsProgress(85);
    case InstallStatus::CreatingShortcut: return ShowsProgress(95);
    case InstallStatus::Registering: return ShowsProgress(98);
    case InstallStatus::DownloadFailed: return ShowsFailure("download error");
    case InstallStatus::ExtractionFailed: return ShowsFailure("Unzip error");
    default: return Finishes();
  }
}

std::string PercentText(int value) { return std::to_string(value) + "%"; }

}  // namespace wizard
