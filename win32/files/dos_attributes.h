// Win32 attributes of host files. Read-only comes from the permission bits, a
// symbolic link is a reparse point; hidden, system, archive, temporary and
// encrypted live in the extended attribute "user.DOSATTRIB" as Samba's text
// form keeps them: the value in hexadecimal, "0x" first (e.g. "0x22").
#pragma once

#include <sys/stat.h>

#include <string>

#include "win32/types.h"

namespace win32 {

// The attributes that only the extended attribute can hold.
inline constexpr DWORD kStoredAttributes = 0x00000002u | 0x00000004u | 0x00000020u | 0x00000100u | 0x00004000u;

// Attributes of the entry at a host path whose lstat() result is given; a link is never followed.
DWORD AttributesOf(const std::string& hostPath, const struct stat& linkStatus);

// Stores the extended-attribute part of the attributes; false with the last error set on failure.
bool StoreAttributes(const std::string& hostPath, DWORD attributes);

}  // namespace win32
