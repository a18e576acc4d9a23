// An entry's local header, checked against its central directory record.
#pragma once

#include <cstdint>
#include <vector>

#include "zip/archive.h"

namespace zip {

// Reads the local header at `offset` and finds where the entry's data starts: kCorrupt
// unless it is a local header with the record's method and name byte for byte, and its
// CRC and sizes unless a data descriptor follows the data, and unless the data lies
// inside the source. `localExtraField`, when given, receives the header's extra field.
ReadStatus ReadLocalHeader(Source& source, std::uint64_t sourceSize, std::uint64_t offset, const Entry& entry,
                           std::uint64_t& dataOffset, std::vector<std::uint8_t>* localExtraField);

}  // namespace zip
