// How an extraction ended, and the text each ending leaves for the install-end report.
#pragma once

#include <string>

namespace engine {

enum class ExtractionOutcome {
  kExtracted,
  kMissingParameter,   // no archive path or no destination
  kArchiveUnreadable,  // missing, unreadable, or no readable central directory
  kOutOfMemory,        // while reading the central directory
  kEntryFailed,        // an entry could not be written: target, data, CRC, name, encryption
  kCancelled,          // the user left the install
};

// The error text of an outcome; empty for kExtracted. `archivePath` names the
// archive in the texts of a failed open.
std::string ExtractionErrorText(ExtractionOutcome outcome, const std::string& archivePath);

}  // namespace engine
