/*
 * Builds Win32 attributes from a host file's type, permission bits and one extended attribute, and
 * writes the extended part back. Reading and writing share the kStoredAttributes mask, so bits
 * that come from the file itself are neither stored nor believed when found stored.
 */
#include "dos_attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "win32/errors.h"
#include "win32/files.h"
#include "win32_stand_in/errno_errors.h"

namespace win32 {
namespace {

constexpr char kAttributeName[] = "user.DOSATTRIB";

DWORD ReadStoredAttributes(const std::string& hostPath) {
  // The zeroed buffer and the size less one keep the text terminated, as lgetxattr adds no
  // terminator.
  char text[64] = {};
  const ssize_t length = lgetxattr(hostPath.c_str(), kAttributeName, text, sizeof text - 1);
  // A missing, empty or unreadable attribute counts as no stored bits.
  if (length <= 0) return 0;
  return static_cast<DWORD>(std::strtoul(text, nullptr, 16)) & kStoredAttributes;
}

bool IsDirectoryTarget(const std::string& hostPath) {
  struct stat target;
  return ::stat(hostPath.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
}

}  // namespace

DWORD AttributesOf(const std::string& hostPath, const struct stat& linkStatus) {
  if (S_ISLNK(linkStatus.st_mode)) {
    // A link to a directory is a directory link, as on Windows; it is still only a reparse point to walk past.
    return FILE_ATTRIBUTE_REPARSE_POINT | (IsDirectoryTarget(hostPath) ? FILE_ATTRIBUTE_DIRECTORY : 0);
  }
  DWORD attributes = ReadStoredAttributes(hostPath);
  if (S_ISDIR(linkStatus.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if ((linkStatus.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  // FILE_ATTRIBUTE_NORMAL is reported only when no other attribute applies.
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

bool StoreAttributes(const std::string& hostPath, DWORD attributes) {
  // A request for 0x23 stores "0x22": the read-only bit 0x1 is masked out.
  const DWORD stored = attributes & kStoredAttributes;
  if (stored == 0) {
    // Nothing to store is also achieved when the attribute was absent or the file system has no
    // extended attributes.
    if (lremovexattr(hostPath.c_str(), kAttributeName) == 0 || errno == ENODATA || errno == ENOTSUP) return true;
  } else {
    char text[16];
    const int length = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(stored));
    if (lsetxattr(hostPath.c_str(), kAttributeName, text, static_cast<std::size_t>(length), 0) == 0) return true;
  }
  SetLastErrorFromErrno();
  return false;
}

}  // namespace win32
