// What an extracted file takes from its entry besides its data: attributes and times.
#pragma once

#include <cstdint>
#include <vector>

#include "winapi.h"
#include "zip/entry.h"

namespace engine {

struct EntryTimes {
  FILETIME accessTime{};
  FILETIME creationTime{};
  FILETIME modificationTime{};
};

// Win32 attributes (directory, read-only, hidden, system, archive) from an
// entry's external attributes; a Unix mode without write permission also
// counts as read-only.
DWORD EntryAttributes(const zip::Entry& entry);

// The three times from the DOS date and time, replaced by the extended
// timestamp field (0x5455) where it holds them: the local header's (which may
// carry all three; empty before the entry is opened), else the central one's.
EntryTimes TimesOfEntry(const zip::Entry& entry, const std::vector<std::uint8_t>& localExtraField);

}  // namespace engine
