// The one loop of every extraction: the chosen entries of an open archive, in archive
// order, written below a destination until one fails or the user leaves the install.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "extraction_outcome.h"
#include "zip/archive.h"

namespace engine {

struct EntryToExtract {
  std::size_t index;  // in the central directory; increasing along the list
  std::string name;   // sanitised, relative to the destination
};

// Every entry of `archive` under its sanitised name.
std::vector<EntryToExtract> AllEntriesOf(const zip::Archive& archive);

// kExtracted, kEntryFailed or kCancelled. Entries written before a failure stay.
ExtractionOutcome ExtractEntries(zip::Archive& archive, const std::string& destination,
                                 const std::vector<EntryToExtract>& entries);

}  // namespace engine
