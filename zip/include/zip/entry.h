// What the central directory says about one entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zip {

struct Entry {
  std::string name;                  // as stored, separators untouched
  std::uint8_t hostSystem = 0;       // high byte of "version made by" (0 DOS, 3 Unix)
  std::uint16_t flags = 0;           // general purpose bit flag
  std::uint16_t method = 0;          // 0 stored, 8 deflated
  std::uint32_t dosDateTime = 0;     // DOS date in the high word, time in the low word
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
  std::uint32_t externalAttributes = 0;  // DOS attributes low byte, Unix mode high 16 bits
  std::vector<std::uint8_t> extraField;  // central directory extra field

  bool IsEncrypted() const { return (flags & 0x1) != 0; }
  // Names ending in a separator, or carrying the DOS directory attribute.
  bool IsDirectory() const;
  // Unix mode S_IFLNK in the high 16 bits, as Info-ZIP records symbolic links.
  bool IsSymbolicLink() const;
};

}  // namespace zip
