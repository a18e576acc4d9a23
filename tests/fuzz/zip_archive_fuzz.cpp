// Arbitrary bytes read as an archive from memory, every entry checked and read both ways:
// nothing past an entry's declared size reaches a sink, chunks keep their bound, and where
// the streamed and the whole read both succeed they give the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zip/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto archive = zip::Archive::OpenMemory(data, size);
  if (!archive) return 0;
  archive->Names();
  for (std::size_t index = 0; index < archive->EntryCount(); ++index) {
    const zip::Entry& entry = archive->EntryAt(index);
    archive->CheckEntry(index);
    std::vector<std::uint8_t> streamed;
    const zip::ReadStatus streamStatus = archive->ReadEntry(index, [&](const std::uint8_t* chunk, std::size_t length) {
      if (length > zip::Archive::kChunkSize) std::abort();
      streamed.insert(streamed.end(), chunk, chunk + length);
      return streamed.size() <= entry.uncompressedSize;
    });
    if (streamed.size() > entry.uncompressedSize) std::abort();
    std::vector<std::uint8_t> whole;
    const zip::ReadStatus wholeStatus = archive->ReadWholeEntry(index, whole);
    const bool bothRead = streamStatus == zip::ReadStatus::kOk && wholeStatus == zip::ReadStatus::kOk;
    if (bothRead && streamed != whole) std::abort();
    if (wholeStatus == zip::ReadStatus::kOk && whole.size() != entry.uncompressedSize) std::abort();
  }
  return 0;
}
