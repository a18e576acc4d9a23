/*
 * Translates an install status code into what the wizard shows. Each helper starts from a default
 * StatusDisplay and fills in only the fields of its own case: a bar value, a failure text with the
 * download guide, or the finish.
 */
#include "status_display.h"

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

StatusDisplay DisplayForStatus(int code) {
  switch (code) {
    case 1: return ShowsProgress(2);
    case 2: return ShowsProgress(5);
    case 3: return ShowsProgress(85);
    case 4: return ShowsProgress(95);
    case 5: return ShowsProgress(98);
    case -2: return ShowsFailure("download error");
    case -3: return ShowsFailure("Unzip error");
    default: return Finishes();
  }
}

// Appends the sign without limiting the value: 42 gives "42%".
std::string PercentText(int value) { return std::to_string(value) + "%"; }

}  // namespace wizard
