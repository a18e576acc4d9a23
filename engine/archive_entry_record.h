// The entry record that the archive extractor's look-up fills in.
#pragma once

#include <cstdint>
#include <vector>

#include "winapi.h"
#include "zip/entry.h"

namespace engine {

struct ArchiveEntryRecord {
  int index = 0;  // for the look-up of -1: the number of entries
  char name[MAX_PATH] = {};
  DWORD attributes = 0;
  FILETIME accessTime{};
  FILETIME creationTime{};
  FILETIME modificationTime{};
  std::int32_t compressedSize = 0;
  std::int32_t uncompressedSize = 0;
};

// Win32 attributes (directory, read-only, hidden, system, archive) from an
// entry's external attributes; a Unix mode without write permission also
// counts as read-only.
DWORD EntryAttributes(const zip::Entry& entry);

// The three times from the DOS date and time, replaced by the extended
// timestamp field (0x5455) where it holds them: the local header's (which may
// carry all three; empty before the entry is opened), else the central one's.
void ApplyEntryTimes(const zip::Entry& entry, const std::vector<std::uint8_t>& localExtraField,
                     ArchiveEntryRecord& record);

}  // namespace engine
