#include "shell_link_file.h"

#include <sys/stat.h>

#include "win32/prefix.h"
#include "win32/text.h"

namespace win32 {
namespace {

constexpr std::uint32_t kHasLinkInfo = 0x02;
constexpr std::uint32_t kHasName = 0x04;
constexpr std::uint32_t kHasWorkingDir = 0x10;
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
  return (static_cast<std::uint64_t>(time.tv_sec) + kSecondsFrom1601To1970) * 10000000ull +
         static_cast<std::uint64_t>(time.tv_nsec) / 100;
}

std::string Header(const TargetFileFacts& target, int iconIndex) {
  static constexpr unsigned char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                   0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
  std::string header;
  PutU32(header, 0x4C);
  header.append(reinterpret_cast<const char*>(kLinkClsid), sizeof kLinkClsid);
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
  if (info.size() % 2) info += '\0';
  PutUtf16(info, widePath);
  PutU16(info, 0);
  PutU16(info, 0);
  return info;
}

std::string CountedString(const std::string& text) {
  const std::u16string wide = Utf16FromUtf8(text);
  std::string out;
  PutU16(out, static_cast<std::uint16_t>(wide.size()));
  PutUtf16(out, wide);
  return out;
}

}  // namespace

TargetFileFacts LookAtTarget(const std::string& targetPath) {
  TargetFileFacts facts;
  struct stat status {};
  const std::string host = HostPath(targetPath);
  if (host.empty() || ::stat(host.c_str(), &status) != 0) return facts;
  facts.attributes = S_ISDIR(status.st_mode) ? kFileAttributeDirectory : kFileAttributeArchive;
  if ((status.st_mode & 0222) == 0) facts.attributes |= kFileAttributeReadOnly;
  facts.creationTime = FileTimeTicks(status.st_ctim);
  facts.accessTime = FileTimeTicks(status.st_atim);
  facts.writeTime = FileTimeTicks(status.st_mtim);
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
