/*
 * Hands the whole stream to libdeflate in a single call, on one decompressor that the constructor
 * allocates and later Inflate calls reuse.
 */
#include <libdeflate.h>

#include <new>

#include "../whole_inflater.h"

namespace zip {

struct WholeInflater::State {
  ~State() { libdeflate_free_decompressor(decompressor); }
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
};

WholeInflater::WholeInflater() : state_(std::make_unique<State>()) {
  if (state_->decompressor == nullptr) throw std::bad_alloc();
}

WholeInflater::~WholeInflater() = default;

bool WholeInflater::Inflate(std::span<const std::uint8_t> stored, std::span<std::uint8_t> content) {
  std::size_t storedUsed = 0, contentMade = 0;
  const libdeflate_result result = libdeflate_deflate_decompress_ex(
      state_->decompressor, stored.data(), stored.size(), content.data(), content.size(), &storedUsed, &contentMade);
  // libdeflate reports success even when input remains after the final block or, since contentMade
  // is passed, when the output is not filled, so both counts are compared.
  return result == LIBDEFLATE_SUCCESS && storedUsed == stored.size() && contentMade == content.size();
}

std::uint32_t WholeInflater::Crc32(std::span<const std::uint8_t> content) {
  return libdeflate_crc32(0, content.data(), content.size());
}

}  // namespace zip
