// What the progress page shows for each status of the install run.
#pragma once

#include <optional>
#include <string>

#include "engine/install_status.h"

namespace wizard {

struct StatusDisplay {
  std::optional<int> progressValue;    // set the bar and "<value>%"
  std::optional<std::string> failureText;
  bool opensDownloadGuide = false;
  bool finishes = false;               // success

  // A failure or the finish: the run is over, or about to be.
  bool EndsRun() const;
};

StatusDisplay DisplayForStatus(engine::InstallStatus status);

// The progress text: the value in decimal followed by "%".
std::string PercentText(int value);

// The text set when the install starts: the words, a blank and two horizontal
// ellipses (U+2026) in the narrow code page, which is UTF-8.
inline constexpr char kInstallStartingText[] = "Start initial download \xE2\x80\xA6\xE2\x80\xA6";

}  // namespace wizard
