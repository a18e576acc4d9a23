/*
 * Decodes one entry as its stored bytes arrive. Start comes first, then Take for each block in
 * order, then Finish. Stored data goes straight to Deliver, while deflated data passes through
 * Inflate and chunk_ first. Deliver is the one way to the sink, so the size limit, the running CRC
 * and the count in delivered_ cover both methods.
 */
#include "entry_decoder.h"

#include <algorithm>

namespace zip {

EntryDecoder::~EntryDecoder() {
  if (inflating_) inflateEnd(&stream_);
}

ReadStatus EntryDecoder::Start() {
  if (!IsDeflated()) return entry_.compressedSize == entry_.uncompressedSize ? ReadStatus::kOk : ReadStatus::kCorrupt;
  // Negative window bits select raw deflate, with no zlib header or checksum around it. inflating_
  // records whether there is a stream for the destructor to release.
  inflating_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
  return inflating_ ? ReadStatus::kOk : ReadStatus::kCorrupt;
}

ReadStatus EntryDecoder::Take(const std::uint8_t* data, std::size_t size) {
  if (IsDeflated()) return Inflate(data, size);
  for (std::size_t offset = 0; offset < size; offset += Archive::kChunkSize) {
    const ReadStatus status = Deliver(data + offset, std::min(size - offset, Archive::kChunkSize));
    if (status != ReadStatus::kOk) return status;
  }
  return ReadStatus::kOk;
}

ReadStatus EntryDecoder::Inflate(const std::uint8_t* data, std::size_t size) {
  // The cast only satisfies zlib's non-const pointer type; inflate does not write to its input.
  stream_.next_in = const_cast<Bytef*>(data);
  stream_.avail_in = static_cast<uInt>(size);
  for (;;) {
    // Checked at the top so that it covers both bytes left in this block and a further block that
    // arrives after the stream has ended.
    if (streamEnded_) return stream_.avail_in == 0 ? ReadStatus::kOk : ReadStatus::kCorrupt;
    stream_.next_out = chunk_.data();
    stream_.avail_out = static_cast<uInt>(chunk_.size());
    const int result = inflate(&stream_, Z_NO_FLUSH);
    // No progress was possible: the content pending was all delivered, more input is needed.
    if (result == Z_BUF_ERROR && stream_.avail_in == 0) return ReadStatus::kOk;
    if (result != Z_OK && result != Z_STREAM_END) return ReadStatus::kCorrupt;
    streamEnded_ = result == Z_STREAM_END;
    const ReadStatus status = Deliver(chunk_.data(), chunk_.size() - stream_.avail_out);
    if (status != ReadStatus::kOk) return status;
    // A full chunk may leave more content pending even when all input was taken.
    if (!streamEnded_ && stream_.avail_in == 0 && stream_.avail_out != 0) return ReadStatus::kOk;
  }
}

ReadStatus EntryDecoder::Deliver(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return ReadStatus::kOk;
  // delivered_ never exceeds the declared size, so the subtraction cannot wrap. With 10 bytes
  // declared and 8 delivered, a chunk of 3 is refused whole and none of it reaches the sink.
  if (size > entry_.uncompressedSize - delivered_) return ReadStatus::kCorrupt;
  crc_ = static_cast<std::uint32_t>(crc32(crc_, data, static_cast<uInt>(size)));
  delivered_ += size;
  return sink_(data, size) ? ReadStatus::kOk : ReadStatus::kSinkRefused;
}

ReadStatus EntryDecoder::Finish() const {
  // Some writers give an empty deflated entry no data at all rather than an empty stream.
  const bool contentEnded = !IsDeflated() || streamEnded_ || entry_.compressedSize == 0;
  return contentEnded && delivered_ == entry_.uncompressedSize && crc_ == entry_.crc ? ReadStatus::kOk
                                                                                      : ReadStatus::kCorrupt;
}

}  // namespace zip
