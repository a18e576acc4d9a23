/*
 * Maps each outcome to a fixed text; the two failures to open share a prefix holding the archive's
 * path.
 */
#include "extraction_outcome.h"

#include "run_cancellation.h"

namespace engine {

std::string ExtractionErrorText(ExtractionOutcome outcome, const std::string& archivePath) {
  const std::string failedOpen = "OpenZip error code 02 " + archivePath + " ";
  switch (outcome) {
    case ExtractionOutcome::kExtracted: return "";
    case ExtractionOutcome::kMissingParameter: return "param error code:01";
    case ExtractionOutcome::kArchiveUnreadable: return failedOpen + "Couldn't create/open file";
    case ExtractionOutcome::kOutOfMemory: return failedOpen + "Failed to allocate memory";
    case ExtractionOutcome::kEntryFailed: return "TUnzipItem error code05";
    case ExtractionOutcome::kCancelled: return kCancelledByUserText;
  }
  // Reached only by a value outside the enum, since each named outcome returns from the switch.
  return "";
}

}  // namespace engine
