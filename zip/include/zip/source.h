// Where an archive's bytes come from: any random-access byte source.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zip {

class Source {
 public:
  virtual ~Source() = default;
  // Total size in bytes.
  virtual std::uint64_t Size() = 0;
  // Reads up to `size` bytes at `offset` into `buffer`; the count read
  // (0 at the end), or -1 on a read error.
  virtual std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) = 0;
};

}  // namespace zip
