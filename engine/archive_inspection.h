// Whether a product archive can be installed, found out before anything on the machine
// changes: every entry's name as extraction would use it, and every entry's headers,
// without inflating any data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zip/archive.h"

namespace engine {

// The refusal for a download that zip::Archive::Open cannot read; InspectArchive never gives it.
inline constexpr char kNotAZipArchive[] = "not a zip archive";

struct InspectedEntry {
  std::size_t index;    // in the central directory
  std::string name;     // sanitised as extraction names it, separators as stored
  bool isDirectory;
  std::uint64_t size;   // uncompressed
};

struct ArchiveInspection {
  // Empty when the archive can be installed, else a short reason naming the entry at fault.
  std::string refusal;
  // In archive order; empty when refused.
  std::vector<InspectedEntry> entries;
  // What extraction takes on the volume: each file's size rounded up to the allocation unit,
  // plus one unit per folder it makes (directory entries and folders only implied by names).
  std::uint64_t bytesOnVolume = 0;
};

// Reads the whole central directory and every local header of `archive`, nothing inflated.
// Refuses, at the first entry at fault in archive order:
// - a name that is empty after sanitising, leads outside the product directory, holds a
//   control character or one of "<>|*?:, that Windows would alter or take for a device
//   (a component ending in a dot or space, CON, NUL, COM1, ...), or whose first component is
//   one of the run's own names;
// - two entries that Windows would put in one place (ASCII case and "/" or "\" aside), a file
//   among them whose name another entry uses as a folder; a folder may be named twice;
// - a full path, `productDirectory` + "\" + name, of MAX_PATH characters or more;
// - an entry that zip::Archive::CheckEntry refuses (encrypted, another method, a local
//   header that disagrees, a stored entry's sizes, data past the archive's end);
// - an archive without the main executable as a file at the top.
// What only inflating shows (CRC, a deflate stream ending early or late) is left to extraction.
ArchiveInspection InspectArchive(zip::Archive& archive, const std::string& productDirectory,
                                 std::uint64_t allocationUnit);

}  // namespace engine
