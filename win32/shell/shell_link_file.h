// The Shell Link (.lnk) binary format: header, link info with the local base path,
// and the string data (description, working directory, icon location).
#pragma once

#include <cstdint>
#include <string>

namespace win32 {

struct ShellLinkContents {
  std::string targetPath;  // a Windows path, as the link shows it
  std::string description;
  std::string workingDirectory;
  std::string iconLocation;
  int iconIndex = 0;
};

// What the link records of the target file; all zero when it does not exist.
struct TargetFileFacts {
  std::uint32_t attributes = 0;
  std::uint64_t creationTime = 0;  // FILETIME ticks
  std::uint64_t accessTime = 0;
  std::uint64_t writeTime = 0;
  std::uint32_t size = 0;
};

TargetFileFacts LookAtTarget(const std::string& targetPath);

std::string ShellLinkBytes(const ShellLinkContents& contents, const TargetFileFacts& target);

// Reads a link file's bytes back (the target from the link info's local base path, Unicode
// where present); false for bytes that are no shell link.
bool ParseShellLink(const std::string& bytes, ShellLinkContents& contents, TargetFileFacts& target);

}  // namespace win32
