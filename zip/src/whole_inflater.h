// Inflates a raw deflate stream held whole in memory, and sums CRC-32s: with libdeflate
// where the build has it (much faster than zlib on whole buffers), else with zlib.
// The build picks one of the two sources in whole_inflater/.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace zip {

class WholeInflater {
 public:
  // Throws std::bad_alloc when the inflater's state cannot be made.
  WholeInflater();
  ~WholeInflater();
  WholeInflater(const WholeInflater&) = delete;
  WholeInflater& operator=(const WholeInflater&) = delete;

  // True when all of `stored` is one deflate stream whose content fills `content` exactly.
  bool Inflate(std::span<const std::uint8_t> stored, std::span<std::uint8_t> content);
  static std::uint32_t Crc32(std::span<const std::uint8_t> content);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zip
