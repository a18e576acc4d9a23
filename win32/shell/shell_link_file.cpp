/*
 * Turns shell-link fields into the bytes of a .lnk file and back, and reads a target's attributes,
 * times and size from the host's file system. ShellLinkBytes writes a fixed set of parts, whose
 * presence the flags in the header announce; ParseShellLink takes the optional parts in file
 * order, each moving the offset on to the next. Numbers are little-endian. Writer and reader
 * depend on the same offsets and the same order of parts, so a change to one needs the matching
 * change in the other.
 */
#include "shell_link_file.h"

#include <sys/stat.h>

#include "win32/text.h"
#include "win32_stand_in/prefix.h"
#include "win32_stand_in/utf16.h"

namespace win32 {
namespace {

constexpr std::uint32_t kHasTargetIdList = 0x01;
constexpr std::uint32_t kHasLinkInfo = 0x02;
constexpr std::uint32_t kHasName = 0x04;
constexpr std::uint32_t kHasRelativePath = 0x08;
constexpr std::uint32_t kHasWorkingDir = 0x10;
constexpr std::uint32_t kHasArguments = 0x20;
constexpr std::uint32_t kHasIconLocation = 0x40;
constexpr std::uint32_t kIsUnicode = 0x80;
constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x01;
constexpr std::uint32_t kDriveFixed = 3;
constexpr std::uint32_t kShowNormal = 1;
constexpr std::uint32_t kFileAttributeDirectory = 0x10;
constexpr std::uint32_t kFileAttributeArchive = 0x20;
constexpr std::uint32_t kFileAttributeReadOnly = 0x01;
constexpr std::uint64_t kSecondsFrom1601To1970 = 11644473600ull;

void PutU16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void PutU32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void PutU64(std::string& out, std::uint64_t value) {
  PutU32(out, static_cast<std::uint32_t>(value));
  PutU32(out, static_cast<std::uint32_t>(value >> 32));
}

void PutUtf16(std::string& out, const std::u16string& text) {
  for (char16_t unit : text) PutU16(out, unit);
}

std::uint64_t FileTimeTicks(const timespec& time) {
  // Counts steps of 100 ns from 1601, so the 1970 epoch gives 116444736000000000. A negative
  // tv_sec wraps as unsigned, and adding the offset wraps it back for dates from 1601 on.
  return (static_cast<std::uint64_t>(time.tv_sec) + kSecondsFrom1601To1970) * 10000000ull +
         static_cast<std::uint64_t>(time.tv_nsec) / 100;
}

std::string Header(const TargetFileFacts& target, int iconIndex) {
  static constexpr unsigned char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                   0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
  std::string header;
  // The fields add up to 0x4C bytes, the size stated first and the one ParseShellLink insists on;
  // it also reads them at fixed offsets, so none can be added or moved.
  PutU32(header, 0x4C);
  header.append(reinterpret_cast<const char*>(kLinkClsid), sizeof kLinkClsid);
  // These bits are set even for empty strings, so ShellLinkBytes has to write each of the parts,
  // an empty string as a count of 0.
  PutU32(header, kHasLinkInfo | kHasName | kHasWorkingDir | kHasIconLocation | kIsUnicode);
  PutU32(header, target.attributes);
  PutU64(header, target.creationTime);
  PutU64(header, target.accessTime);
  PutU64(header, target.writeTime);
  PutU32(header, target.size);
  PutU32(header, static_cast<std::uint32_t>(iconIndex));
  PutU32(header, kShowNormal);
  PutU16(header, 0);  // hot key
  PutU16(header, 0);
  PutU32(header, 0);
  PutU32(header, 0);
  return header;
}

// Link info for a path on a local fixed drive, in the code page and in UTF-16.
std::string LinkInfo(const std::string& targetPath) {
  constexpr std::uint32_t kHeaderSize = 0x24;
  std::string volumeId;
  PutU32(volumeId, 0x11);
  PutU32(volumeId, kDriveFixed);
  PutU32(volumeId, 0);     // serial number
  PutU32(volumeId, 0x10);  // label offset: an empty label follows
  volumeId += '\0';

  // Offsets count from the start of the link info. For "C:\a.txt", 8 characters, the base path is
  // at 53, the suffix at 62, the UTF-16 path at 64 and its suffix at 82, for a size of 84.
  const std::u16string widePath = Utf16FromUtf8(targetPath);
  const std::uint32_t volumeIdOffset = kHeaderSize;
  const std::uint32_t basePathOffset = volumeIdOffset + static_cast<std::uint32_t>(volumeId.size());
  const std::uint32_t suffixOffset = basePathOffset + static_cast<std::uint32_t>(targetPath.size()) + 1;
  const std::uint32_t wideBasePathOffset = suffixOffset + 1 + (suffixOffset + 1) % 2;
  const std::uint32_t wideSuffixOffset = wideBasePathOffset + 2 * (static_cast<std::uint32_t>(widePath.size()) + 1);
  const std::uint32_t size = wideSuffixOffset + 2;

  std::string info;
  PutU32(info, size);
  PutU32(info, kHeaderSize);
  PutU32(info, kVolumeIdAndLocalBasePath);
  PutU32(info, volumeIdOffset);
  PutU32(info, basePathOffset);
  PutU32(info, 0);  // no network location
  PutU32(info, suffixOffset);
  PutU32(info, wideBasePathOffset);
  PutU32(info, wideSuffixOffset);
  info += volumeId;
  info += targetPath;
  info += '\0';
  info += '\0';  // empty common path suffix
  // Puts in the padding byte that wideBasePathOffset allowed for; the two have to agree.
  if (info.size() % 2) info += '\0';
  PutUtf16(info, widePath);
  PutU16(info, 0);
  PutU16(info, 0);
  return info;
}

std::string CountedString(const std::string& text) {
  const std::u16string wide = Utf16FromUtf8(text);
  std::string out;
  // The count is in UTF-16 units, not bytes, and no NUL follows the text.
  PutU16(out, static_cast<std::uint16_t>(wide.size()));
  PutUtf16(out, wide);
  return out;
}

// Little-endian fields at offsets into the bytes; every read past the end fails.
class LinkReader {
 public:
  explicit LinkReader(const std::string& bytes) : bytes_(bytes) {}

  bool U16(std::size_t offset, std::uint32_t& value) const { return Number(offset, 2, value); }
  bool U32(std::size_t offset, std::uint32_t& value) const { return Number(offset, 4, value); }
  bool U64(std::size_t offset, std::uint64_t& value) const {
    std::uint32_t low = 0, high = 0;
    if (!U32(offset, low) || !U32(offset + 4, high)) return false;
    value = (static_cast<std::uint64_t>(high) << 32) | low;
    return true;
  }

  // A NUL-terminated text in the code page, or in UTF-16.
  bool Text(std::size_t offset, std::string& text) const {
    const std::size_t end = bytes_.find('\0', offset);
    if (offset >= bytes_.size() || end == std::string::npos) return false;
    text = bytes_.substr(offset, end - offset);
    return true;
  }
  bool WideText(std::size_t offset, std::string& text) const {
    std::u16string wide;
    for (std::uint32_t unit = 0; U16(offset, unit) && unit != 0; offset += 2) wide += static_cast<char16_t>(unit);
    // The loop stops at a NUL or at the end of the bytes. Reading the same offset again tells them
    // apart: it succeeds on the NUL and fails at the end.
    std::uint32_t terminator = 1;
    if (!U16(offset, terminator)) return false;
    text = Utf8FromUtf16(wide);
    return true;
  }

  // A counted string of the string data, moving offset past it.
  bool Counted(std::size_t& offset, bool unicode, std::string& text) const {
    std::uint32_t count = 0;
    if (!U16(offset, count)) return false;
    offset += 2;
    const std::size_t size = unicode ? 2 * count : count;
    if (offset + size > bytes_.size()) return false;
    if (unicode) {
      std::u16string wide;
      for (std::size_t unit = 0; unit < count; ++unit) {
        std::uint32_t value = 0;
        U16(offset + 2 * unit, value);
        wide += static_cast<char16_t>(value);
      }
      text = Utf8FromUtf16(wide);
    } else {
      text = bytes_.substr(offset, size);
    }
    offset += size;
    return true;
  }

 private:
  bool Number(std::size_t offset, int width, std::uint32_t& value) const {
    if (offset + width > bytes_.size()) return false;
    value = 0;
    // Goes from the last byte to the first, so the bytes 34 12 give 0x1234; the cast keeps bytes
    // from 0x80 up from being sign-extended.
    for (int byte = width - 1; byte >= 0; --byte) value = (value << 8) | static_cast<unsigned char>(bytes_[offset + byte]);
    return true;
  }

  // Holds a reference, so the bytes have to outlive the reader.
  const std::string& bytes_;
};

// The local base path and the common path suffix, joined: the target's full path.
bool ReadLinkInfo(const LinkReader& reader, std::size_t start, std::string& targetPath) {
  std::uint32_t headerSize = 0, flags = 0, basePath = 0, suffix = 0;
  if (!reader.U32(start + 4, headerSize) || !reader.U32(start + 8, flags) || !reader.U32(start + 16, basePath) ||
      !reader.U32(start + 24, suffix)) {
    return false;
  }
  // Link info without a local path, such as one for a network location, is accepted and leaves
  // targetPath as it was.
  if (!(flags & kVolumeIdAndLocalBasePath)) return true;
  std::string base, rest;
  std::uint32_t wideBasePath = 0, wideSuffix = 0;
  // The two UTF-16 offsets exist just in headers of 0x24 bytes or more. When they are there, that
  // text is preferred; otherwise the code-page one is read.
  if (headerSize >= 0x24 && reader.U32(start + 28, wideBasePath) && reader.U32(start + 32, wideSuffix) &&
      wideBasePath != 0) {
    if (!reader.WideText(start + wideBasePath, base) || !reader.WideText(start + wideSuffix, rest)) return false;
  } else if (!reader.Text(start + basePath, base) || !reader.Text(start + suffix, rest)) {
    return false;
  }
  targetPath = base + rest;
  return true;
}

}  // namespace

bool ParseShellLink(const std::string& bytes, ShellLinkContents& contents, TargetFileFacts& target) {
  static constexpr char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          '\xC0', 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
  const LinkReader reader(bytes);
  std::uint32_t headerSize = 0, flags = 0, iconIndex = 0;
  // The size test has to come first: it establishes that 4 bytes are there, and compare would
  // throw for a start beyond the end.
  if (!reader.U32(0, headerSize) || headerSize != 0x4C || bytes.compare(4, 16, kLinkClsid, 16) != 0 ||
      !reader.U32(0x14, flags) || !reader.U32(0x18, target.attributes) || !reader.U64(0x1C, target.creationTime) ||
      !reader.U64(0x24, target.accessTime) || !reader.U64(0x2C, target.writeTime) || !reader.U32(0x34, target.size) ||
      !reader.U32(0x38, iconIndex)) {
    return false;
  }
  // Header writes the index as unsigned; the cast back restores negative ones, so -5 survives as
  // 0xFFFFFFFB.
  contents.iconIndex = static_cast<int>(iconIndex);
  std::size_t offset = headerSize;
  if (flags & kHasTargetIdList) {
    std::uint32_t idListSize = 0;
    if (!reader.U16(offset, idListSize)) return false;
    // This size leaves out its own 2 bytes, hence the added 2, while linkInfoSize below includes
    // its own 4.
    offset += 2 + idListSize;
  }
  if (flags & kHasLinkInfo) {
    std::uint32_t linkInfoSize = 0;
    if (!reader.U32(offset, linkInfoSize) || !ReadLinkInfo(reader, offset, contents.targetPath)) return false;
    offset += linkInfoSize;
  }
  const bool unicode = flags & kIsUnicode;
  // These two are dropped after parsing; they are read to move the offset past them.
  std::string relativePath, arguments;
  const struct {
    std::uint32_t flag;
    std::string* field;
  } strings[] = {{kHasName, &contents.description},
                 {kHasRelativePath, &relativePath},
                 {kHasWorkingDir, &contents.workingDirectory},
                 {kHasArguments, &arguments},
                 {kHasIconLocation, &contents.iconLocation}};
  // The array follows the order of the strings in the file, since each one starts where the one
  // before it ended.
  for (const auto& string : strings) {
    if ((flags & string.flag) && !reader.Counted(offset, unicode, *string.field)) return false;
  }
  return true;
}

TargetFileFacts LookAtTarget(const std::string& targetPath) {
  TargetFileFacts facts;
  struct stat status {};
  const std::string host = HostPath(targetPath);
  // A target that cannot be found is no error: the link is written with the default facts.
  if (host.empty() || ::stat(host.c_str(), &status) != 0) return facts;
  facts.attributes = S_ISDIR(status.st_mode) ? kFileAttributeDirectory : kFileAttributeArchive;
  if ((status.st_mode & 0222) == 0) facts.attributes |= kFileAttributeReadOnly;
  // This stat structure has no creation time, so the time of the last status change is used.
  facts.creationTime = FileTimeTicks(status.st_ctim);
  facts.accessTime = FileTimeTicks(status.st_atim);
  facts.writeTime = FileTimeTicks(status.st_mtim);
  // Keeps the low 32 bits: a file of 5 GiB is recorded as 1 GiB.
  facts.size = static_cast<std::uint32_t>(status.st_size);
  return facts;
}

std::string ShellLinkBytes(const ShellLinkContents& contents, const TargetFileFacts& target) {
  std::string bytes = Header(target, contents.iconIndex);
  bytes += LinkInfo(contents.targetPath);
  bytes += CountedString(contents.description);
  bytes += CountedString(contents.workingDirectory);
  bytes += CountedString(contents.iconLocation);
  PutU32(bytes, 0);  // terminal block
  return bytes;
}

}  // namespace win32
