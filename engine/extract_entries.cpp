#include "extract_entries.h"

#include <memory>
#include <new>
#include <system_error>

#include "archive_entry_name.h"
#include "entry_writer.h"
#include "run_cancellation.h"
#include "zip/read_ahead.h"

namespace engine {

std::vector<EntryToExtract> AllEntriesOf(const zip::Archive& archive) {
  std::vector<EntryToExtract> entries;
  entries.reserve(archive.EntryCount());
  for (std::size_t index = 0; index < archive.EntryCount(); ++index) {
    entries.push_back({index, SanitiseEntryName(archive.EntryAt(index).name)});
  }
  return entries;
}

ExtractionOutcome ExtractEntries(zip::Archive& archive, const std::string& destination,
                                 const std::vector<EntryToExtract>& entries) {
  EntryWriter writer(destination);
  try {
    // Entries are inflated on a helper thread while earlier ones are written; the ones
    // left out of the list are passed over.
    std::unique_ptr<zip::ReadAhead> ahead;
    for (const EntryToExtract& entry : entries) {
      if (RunCancelled()) return ExtractionOutcome::kCancelled;
      if (!ahead || !ahead->Reaches(entry.index)) {
        ahead.reset();  // the old helper stops before the new one reads
        ahead = std::make_unique<zip::ReadAhead>(archive, entry.index);
      }
      if (!writer.Write(archive, *ahead, entry.index, entry.name)) return ExtractionOutcome::kEntryFailed;
    }
  } catch (const std::bad_alloc&) {
    return ExtractionOutcome::kEntryFailed;
  } catch (const std::system_error&) {  // no thread to read ahead with
    return ExtractionOutcome::kEntryFailed;
  }
  return ExtractionOutcome::kExtracted;
}

}  // namespace engine
