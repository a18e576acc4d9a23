/*
 * Turns a result code into its fixed English text and copies as much of it as fits into a caller's
 * buffer.
 */
#include "archive_result.h"

#include <cstring>

namespace engine {

namespace {

// Codes outside the enum reach the default, so the pointer is never null and FormatArchiveResult
// can measure it unchecked.
const char* MessageOf(int result) {
  switch (result) {
    case kArchiveOk: return "Success";
    case kArchiveCantOpen: return "Couldn't create/open file";
    case kArchiveOutOfMemory: return "Failed to allocate memory";
    case kArchiveNotOpen: return "No archive is open";
    case kArchiveBadIndex: return "No entry with that index";
    case kArchiveBadName: return "Entry name not usable below the base directory";
    case kArchiveEncrypted: return "Entry is encrypted";
    case kArchiveUnsupported: return "Entry uses an unsupported compression or size";
    case kArchiveCorrupt: return "Entry data is corrupt";
    case kArchiveCantRead: return "Couldn't read the archive";
    case kArchiveCantCreate: return "Couldn't create the target";
    case kArchiveCantWrite: return "Couldn't write the target";
    default: return "Unknown result";
  }
}

}  // namespace

int FormatArchiveResult(int result, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  const char* message = MessageOf(result);
  std::size_t length = std::strlen(message);
  // One byte is kept for the terminator: with size 5, "Success" (7) is cut to 4 and the buffer
  // holds "Succ" plus the zero.
  if (length >= size) length = size - 1;
  std::memcpy(buffer, message, length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

}  // namespace engine
