// A Source over a caller's buffer.
#pragma once

#include "zip/source.h"

namespace zip {

// Keeps only a pointer and a size and copies nothing on construction, so the buffer must outlive
// the source and stay unchanged.
class MemorySource : public Source {
 public:
  MemorySource(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}
  std::uint64_t Size() override { return size_; }
  std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace zip
