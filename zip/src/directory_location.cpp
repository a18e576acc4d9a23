/*
 * Finds the central directory by working back from the source's end. FindEndRecord locates the end
 * record, and a ZIP64 locator right before it, if present, hands over to the ZIP64 end record.
 * Either one is reduced to a Declared, so LocateCentralDirectory checks both kinds alike. It takes
 * the directory to end where the declaring record starts, and any gap between that place and the
 * stated offset becomes the prefix.
 */
#include "directory_location.h"

#include <algorithm>
#include <array>
#include <vector>

#include "field_reader.h"
#include "source_reads.h"

namespace zip {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::size_t kEndSize = 22;
// The comment's size is a 16-bit field, which bounds how far back the end record can start.
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::uint32_t kLocatorSignature = 0x07064b50;
constexpr std::size_t kLocatorSize = 20;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::size_t kZip64EndSize = 56;
// The fixed fields of one record, with an empty name, extra field and comment; it turns a
// directory size into an upper limit for the entry count.
constexpr std::uint64_t kSmallestDirectoryRecord = 46;

// What an end record declares, and where it sits; the central directory ends there.
struct Declared {
  std::uint64_t directoryOffset = 0;
  std::uint64_t directorySize = 0;
  std::uint64_t entryCount = 0;
  std::uint64_t directoryEnd = 0;
};

template <std::size_t size>
std::optional<std::array<std::uint8_t, size>> ReadRecord(Source& source, std::uint64_t offset) {
  std::array<std::uint8_t, size> record{};
  if (ReadExactly(source, offset, record.data(), record.size()) != ReadStatus::kOk) return std::nullopt;
  return record;
}

// The last end record signature whose record and comment fit before the source's end;
// the comment may hold anything, so the search goes backwards from the end.
std::optional<std::uint64_t> FindEndRecord(Source& source, std::uint64_t sourceSize) {
  if (sourceSize < kEndSize) return std::nullopt;
  // A source shorter than the largest possible record and comment is read whole.
  const auto tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(sourceSize, kEndSize + kLongestComment));
  const std::uint64_t tailStart = sourceSize - tailSize;
  std::vector<std::uint8_t> tail(tailSize);
  if (ReadExactly(source, tailStart, tail.data(), tail.size()) != ReadStatus::kOk) return std::nullopt;
  // Starts at the last place where a whole record fits and also tries position 0. With a tail of
  // 22 bytes, `at` starts at 1 and the condition lowers it to 0 before the body runs.
  for (std::size_t at = tailSize - kEndSize + 1; at-- > 0;) {
    FieldReader reader{std::span(tail).subspan(at, kEndSize)};
    const std::uint32_t signature = reader.U32();
    reader.Bytes(16);
    const std::uint16_t commentSize = reader.U16();
    // The signature may also occur inside the comment, so the comment size must fit too. In a tail
    // of 100 bytes, a record at 70 leaves 8 bytes, and a comment size of 9 rules it out. Bytes
    // left over after the comment are accepted.
    if (signature == kEndSignature && commentSize <= tailSize - at - kEndSize) return tailStart + at;
  }
  return std::nullopt;
}

std::optional<Declared> ReadEndRecord(Source& source, std::uint64_t offset) {
  const auto record = ReadRecord<kEndSize>(source, offset);
  if (!record) return std::nullopt;
  FieldReader reader(*record);
  reader.U32();
  const std::uint16_t disk = reader.U16(), directoryDisk = reader.U16();
  const std::uint16_t entriesOnDisk = reader.U16(), entries = reader.U16();
  Declared declared;
  declared.directorySize = reader.U32();
  declared.directoryOffset = reader.U32();
  declared.entryCount = entries;
  declared.directoryEnd = offset;
  // The directory must lie wholly on a single disk, numbered 0, so the two entry counts have to be
  // equal.
  if (disk != 0 || directoryDisk != 0 || entriesOnDisk != entries) return std::nullopt;
  return declared;
}

// The ZIP64 locator that sits just before the end record, when there is one.
std::optional<std::array<std::uint8_t, kLocatorSize>> FindZip64Locator(Source& source, std::uint64_t endOffset) {
  // Without this check the subtraction below would wrap around for an end record near the source's
  // start.
  if (endOffset < kLocatorSize) return std::nullopt;
  const auto locator = ReadRecord<kLocatorSize>(source, endOffset - kLocatorSize);
  if (!locator || FieldReader(*locator).U32() != kLocatorSignature) return std::nullopt;
  return locator;
}

// The ZIP64 end record the locator points to, which must lie before the locator.
std::optional<Declared> ReadZip64EndRecord(Source& source, std::span<const std::uint8_t> locator,
                                           std::uint64_t locatorOffset) {
  FieldReader locatorReader(locator);
  locatorReader.U32();
  const std::uint32_t recordDisk = locatorReader.U32();
  const std::uint64_t offset = locatorReader.U64();
  const std::uint32_t diskCount = locatorReader.U32();
  // The size test on locatorOffset comes before the subtraction that relies on it. A record may
  // end exactly at the locator: for a locator at 500 the highest offset accepted is 444.
  if (recordDisk != 0 || diskCount > 1 || locatorOffset < kZip64EndSize || offset > locatorOffset - kZip64EndSize) {
    return std::nullopt;
  }
  const auto record = ReadRecord<kZip64EndSize>(source, offset);
  if (!record) return std::nullopt;
  FieldReader reader(*record);
  const std::uint32_t signature = reader.U32();
  reader.Bytes(12);  // record size, versions
  const std::uint32_t disk = reader.U32(), directoryDisk = reader.U32();
  const std::uint64_t entriesOnDisk = reader.U64();
  Declared declared;
  declared.entryCount = reader.U64();
  declared.directorySize = reader.U64();
  declared.directoryOffset = reader.U64();
  // With ZIP64 the directory ends at this record, not at the ordinary end record that follows the
  // locator.
  declared.directoryEnd = offset;
  const bool oneDisk = disk == 0 && directoryDisk == 0 && entriesOnDisk == declared.entryCount;
  if (signature != kZip64EndSignature || !oneDisk) return std::nullopt;
  return declared;
}

std::optional<Declared> ReadDeclaration(Source& source, std::uint64_t sourceSize) {
  const std::optional<std::uint64_t> endOffset = FindEndRecord(source, sourceSize);
  if (!endOffset) return std::nullopt;
  const auto locator = FindZip64Locator(source, *endOffset);
  // Once a locator is found, only the ZIP64 record counts. If that is malformed, the archive is
  // refused and the ordinary end record is not tried instead.
  return locator ? ReadZip64EndRecord(source, *locator, *endOffset - kLocatorSize) : ReadEndRecord(source, *endOffset);
}

}  // namespace

std::optional<DirectoryLocation> LocateCentralDirectory(Source& source, std::uint64_t sourceSize) {
  const std::optional<Declared> declared = ReadDeclaration(source, sourceSize);
  if (!declared) return std::nullopt;
  // The size is compared first so that the subtraction cannot wrap. Together the two tests also
  // keep the prefix below from going negative.
  const bool fits = declared->directorySize <= declared->directoryEnd &&
                    declared->directoryOffset <= declared->directoryEnd - declared->directorySize;
  // A directory of 460 bytes can hold at most 10 records, so a count of 11 is refused before
  // anyone reserves memory for it.
  if (!fits || declared->entryCount > declared->directorySize / kSmallestDirectoryRecord) return std::nullopt;
  DirectoryLocation location;
  // If the directory ends at 1000 and declares size 200 and offset 300, it really starts at 800,
  // so 500 bytes precede the archive and the stated offset is moved by that much.
  location.prefixSize = declared->directoryEnd - declared->directorySize - declared->directoryOffset;
  location.offset = declared->directoryOffset + location.prefixSize;
  location.size = declared->directorySize;
  location.entryCount = declared->entryCount;
  return location;
}

}  // namespace zip
