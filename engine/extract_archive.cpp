/*
 * Unpacks a whole archive, given by path or by open handle. Both overloads check their parameters,
 * run the same extraction and pass its outcome through one function that turns it into a bool and
 * an error text.
 */
#include "engine/extract_archive.h"

#include <memory>
#include <new>

#include "engine/archive_source.h"
#include "extract_entries.h"

namespace engine {

namespace {

ExtractionOutcome ExtractThrough(HANDLE archiveFile, const std::string& destination) {
  std::unique_ptr<zip::Archive> archive;
  try {
    archive = zip::Archive::Open(std::make_unique<ArchiveSource>(archiveFile));
  } catch (const std::bad_alloc&) {
    // This covers opening only; running out of memory while entries are written comes back from
    // ExtractEntries as kEntryFailed.
    return ExtractionOutcome::kOutOfMemory;
  }
  if (!archive) return ExtractionOutcome::kArchiveUnreadable;
  return ExtractEntries(*archive, destination, AllEntriesOf(*archive));
}

// On success `errorText` keeps whatever it held before.
bool Finish(ExtractionOutcome outcome, const std::string& archivePath, std::string& errorText) {
  if (outcome == ExtractionOutcome::kExtracted) return true;
  errorText = ExtractionErrorText(outcome, archivePath);
  return false;
}

}  // namespace

bool ExtractArchive(const std::string& archivePath, const std::string& destination, std::string& errorText) {
  if (destination.empty() || archivePath.empty()) {
    return Finish(ExtractionOutcome::kMissingParameter, archivePath, errorText);
  }
  const HANDLE archiveFile = OpenArchiveFile(archivePath.c_str());
  if (archiveFile == INVALID_HANDLE_VALUE) return Finish(ExtractionOutcome::kArchiveUnreadable, archivePath, errorText);
  const ExtractionOutcome outcome = ExtractThrough(archiveFile, destination);
  // The archive reading through this handle was local to ExtractThrough, so it is already
  // destroyed here.
  CloseHandle(archiveFile);
  return Finish(outcome, archivePath, errorText);
}

// The path serves only the check and the error text; this function does not close the handle.
bool ExtractArchive(HANDLE archiveFile, const std::string& archivePath, const std::string& destination,
                    std::string& errorText) {
  if (destination.empty() || archivePath.empty()) {
    return Finish(ExtractionOutcome::kMissingParameter, archivePath, errorText);
  }
  return Finish(ExtractThrough(archiveFile, destination), archivePath, errorText);
}

}  // namespace engine
