// The central directory's records: the entries, in order, and where each one's
// local header lies.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "zip/entry.h"

namespace zip {

// Reads `count` records from the start of `directory`, appending to the two lists; false
// when a record is malformed or runs past the directory's end. The offsets are as the
// archive states them, before any prefix.
bool ReadCentralDirectory(std::span<const std::uint8_t> directory, std::uint64_t count, std::vector<Entry>& entries,
                          std::vector<std::uint64_t>& localHeaderOffsets);

}  // namespace zip
