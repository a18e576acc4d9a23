// Results of the archive extractor's operations and their messages.
#pragma once

#include <cstddef>

namespace engine {

enum ArchiveResult : int {
  kArchiveOk = 0,
  kArchiveCantOpen,         // missing, unreadable, or no readable central directory
  kArchiveOutOfMemory,
  kArchiveNotOpen,
  kArchiveBadIndex,
  kArchiveBadName,          // too long, or leads outside the base directory
  kArchiveEncrypted,
  kArchiveUnsupported,      // a method or ZIP64 size this reader cannot handle
  kArchiveCorrupt,          // bad header, inflate error, CRC or size mismatch
  kArchiveCantRead,         // the archive file could not be read
  kArchiveCantCreate,       // target directory or file not creatable
  kArchiveCantWrite,
};

// The message for a result, cut to fit `size` bytes and zero-terminated;
// returns its length.
int FormatArchiveResult(int result, char* buffer, std::size_t size);

}  // namespace engine
