// Where an archive's central directory lies, as its end of central directory record
// declares it, or the ZIP64 end record that a ZIP64 locator points to.
#pragma once

#include <cstdint>
#include <optional>

#include "zip/source.h"

namespace zip {

struct DirectoryLocation {
  std::uint64_t offset = 0;  // in the source
  std::uint64_t size = 0;
  std::uint64_t entryCount = 0;
  // Bytes before the archive proper (a self-extractor's program), to add to every
  // offset the archive states.
  std::uint64_t prefixSize = 0;
};

// Nullopt when the source holds no end record, the records are malformed, they span
// disks, or what they declare cannot fit: the directory must lie inside the source,
// before its end record, and hold room for its count of entries.
std::optional<DirectoryLocation> LocateCentralDirectory(Source& source, std::uint64_t sourceSize);

}  // namespace zip
