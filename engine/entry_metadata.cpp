/*
 * Turns what a ZIP entry records about itself into Win32 attributes and three file times. For the
 * times, a walk over the extra field's blocks finds the timestamp block and parses the values it
 * holds; missing access and creation times take the modification time, which itself falls back to
 * the DOS date.
 */
#include "entry_metadata.h"

#include <optional>

namespace engine {

namespace {

constexpr std::uint16_t kExtendedTimestamp = 0x5455;
constexpr std::uint8_t kUnixHost = 3;
constexpr DWORD kDosAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE;

// Bytes 55 54 give 0x5455: the last byte goes in first and moves up as each earlier one joins.
std::uint32_t LittleEndian(const std::uint8_t* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

FILETIME FileTimeFromUnix(std::uint32_t seconds) {
  // FILETIME counts 100-nanosecond steps from 1601, so second 0 becomes the bare offset. Widening
  // before the multiplication keeps the product from wrapping at 32 bits.
  const std::uint64_t ticks = static_cast<std::uint64_t>(seconds) * 10000000u + 116444736000000000u;
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

FILETIME FileTimeFromDos(std::uint32_t dosDateTime) {
  FILETIME local{}, utc{};
  // DOS times are local, hence the second conversion; a date that either call rejects becomes the
  // start of 1970.
  if (!DosDateTimeToFileTime(static_cast<WORD>(dosDateTime >> 16), static_cast<WORD>(dosDateTime & 0xFFFF), &local) ||
      !LocalFileTimeToFileTime(&local, &utc)) {
    return FileTimeFromUnix(0);
  }
  return utc;
}

struct ExtendedTimes {
  std::optional<FILETIME> modification, access, creation;
};

// The field's flags say which times the local header carries, in this order;
// the central directory keeps only the first, so read as many as the data holds.
ExtendedTimes ParseExtendedTimestamp(const std::uint8_t* data, std::size_t size) {
  ExtendedTimes times;
  if (size < 1) return times;
  const std::uint8_t flags = data[0];
  std::size_t at = 1;
  std::optional<FILETIME>* slots[] = {&times.modification, &times.access, &times.creation};
  for (int bit = 0; bit < 3; ++bit) {
    if ((flags & (1u << bit)) == 0) continue;
    // A flag can be set without its value: with flags 7 and size 5 the first time ends at 5, the
    // second would need 9, so parsing stops.
    if (at + 4 > size) break;
    *slots[bit] = FileTimeFromUnix(LittleEndian(data + at, 4));
    at += 4;
  }
  return times;
}

ExtendedTimes FindExtendedTimes(const std::vector<std::uint8_t>& extra) {
  std::size_t at = 0;
  while (at + 4 <= extra.size()) {
    const std::uint32_t id = LittleEndian(&extra[at], 2);
    const std::size_t size = LittleEndian(&extra[at + 2], 2);
    // A block claiming more bytes than remain ends the walk, which keeps the parser inside the
    // buffer.
    if (at + 4 + size > extra.size()) break;
    if (id == kExtendedTimestamp) return ParseExtendedTimestamp(&extra[at + 4], size);
    at += 4 + size;
  }
  return {};
}

}  // namespace

DWORD EntryAttributes(const zip::Entry& entry) {
  DWORD attributes = entry.externalAttributes & kDosAttributes;
  if (entry.IsDirectory()) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  const std::uint32_t mode = entry.externalAttributes >> 16;
  // Mode 0444 shares no bit with 0222 and gives read-only; mode 0 is taken as no mode recorded.
  if (entry.hostSystem == kUnixHost && mode != 0 && (mode & 0222) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes;
}

EntryTimes TimesOfEntry(const zip::Entry& entry, const std::vector<std::uint8_t>& localExtraField) {
  const ExtendedTimes central = FindExtendedTimes(entry.extraField);
  ExtendedTimes extended = FindExtendedTimes(localExtraField);
  if (!extended.modification) extended.modification = central.modification;
  EntryTimes times;
  times.modificationTime = extended.modification ? *extended.modification : FileTimeFromDos(entry.dosDateTime);
  times.accessTime = extended.access.value_or(times.modificationTime);
  times.creationTime = extended.creation.value_or(times.modificationTime);
  return times;
}

}  // namespace engine
