/*
 * Loops over ReadAt because one call may return fewer bytes than asked; a size of zero gives kOk
 * without touching the source.
 */
#include "source_reads.h"

namespace zip {

ReadStatus ReadExactly(Source& source, std::uint64_t offset, void* buffer, std::size_t size) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  for (std::size_t done = 0; done < size;) {
    const std::int64_t read = source.ReadAt(offset + done, bytes + done, size - done);
    if (read < 0) return ReadStatus::kSourceError;
    if (read == 0) return ReadStatus::kCorrupt;
    done += static_cast<std::size_t>(read);
  }
  return ReadStatus::kOk;
}

}  // namespace zip
