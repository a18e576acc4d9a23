/*
 * Runs zlib's streaming inflate in a loop over two whole buffers, on one z_stream that the
 * constructor sets up and each Inflate call resets, so a stream that failed midway does not affect
 * the next.
 */
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

#include "../whole_inflater.h"

namespace zip {

struct WholeInflater::State {
  ~State() { inflateEnd(&stream); }
  z_stream stream{};
};

WholeInflater::WholeInflater() : state_(std::make_unique<State>()) {
  // Negative window bits select raw deflate, with no zlib header or checksum trailer.
  if (inflateInit2(&state_->stream, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
}

WholeInflater::~WholeInflater() = default;

bool WholeInflater::Inflate(std::span<const std::uint8_t> stored, std::span<std::uint8_t> content) {
  z_stream& stream = state_->stream;
  if (inflateReset(&stream) != Z_OK) return false;
  // zlib refuses a null output even when no output is due.
  std::uint8_t noRoom = 0;
  stream.next_in = const_cast<Bytef*>(stored.data());
  stream.next_out = content.empty() ? &noRoom : content.data();
  // avail_in and avail_out are uInt, so larger spans go in steps: with a 32-bit uInt, 5 GiB of
  // content is offered as 4294967295 bytes, then 1073741825.
  constexpr std::size_t kLargestStep = std::numeric_limits<uInt>::max();
  std::size_t inputLeft = stored.size(), outputLeft = content.size();
  for (;;) {
    stream.avail_in = static_cast<uInt>(std::min(inputLeft, kLargestStep));
    stream.avail_out = static_cast<uInt>(std::min(outputLeft, kLargestStep));
    const uInt inputGiven = stream.avail_in, outputGiven = stream.avail_out;
    const int result = inflate(&stream, Z_NO_FLUSH);
    inputLeft -= inputGiven - stream.avail_in;
    outputLeft -= outputGiven - stream.avail_out;
    if (result == Z_STREAM_END) return inputLeft == 0 && outputLeft == 0;
    // An error, or no progress: the stream is broken, cut short, or its content is too large.
    if (result != Z_OK) return false;
  }
}

std::uint32_t WholeInflater::Crc32(std::span<const std::uint8_t> content) {
  return static_cast<std::uint32_t>(crc32_z(0, content.data(), content.size()));
}

}  // namespace zip
