// The install button's check that the installer may write into the chosen directory.
#pragma once

#include <cstddef>
#include <string>

namespace wizard {

// Creates the file, or empties it, and writes the bytes; false when it cannot be
// opened or not every byte was written.
bool WriteBytesToFile(const std::string& path, const void* bytes, std::size_t count);

// The directory must exist (it is never created); the product folder below it is
// created when missing, and the probe ".lifile" ("09") is written into it. Both stay.
// False when any of this fails.
bool PrepareInstallDirectory(const std::string& directoryText);

}  // namespace wizard
