/*
 * Copies ranges out of the buffer, shortening a read that crosses the end and returning 0 from the
 * end on.
 */
#include "memory_source.h"

#include <algorithm>
#include <cstring>

namespace zip {

std::int64_t MemorySource::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) {
  if (offset >= size_) return 0;
  std::size_t count = std::min<std::uint64_t>(size, size_ - offset);
  std::memcpy(buffer, data_ + offset, count);
  return static_cast<std::int64_t>(count);
}

}  // namespace zip
