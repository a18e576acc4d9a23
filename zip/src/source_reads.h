// Reads that must fill their buffer from a Source.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zip/archive.h"

namespace zip {

// kCorrupt when the source ends first (the archive points past its own end),
// kSourceError when it fails.
ReadStatus ReadExactly(Source& source, std::uint64_t offset, void* buffer, std::size_t size);

}  // namespace zip
