// Whether the product directory's volume can take what an archive unpacks to,
// asked before anything in the product directory changes.
#pragma once

#include <string>

#include "winapi.h"

namespace engine {

// True when the sum of the entries' declared uncompressed sizes of the archive read
// through `archiveFile`, plus the install limits' free-space reserve, fits in the free
// space of `productDirectory`'s volume plus what clearing the directory frees.
// Also true when the archive cannot be read as ZIP (its extraction reports that) or
// the volume's free space cannot be read.
bool UnpackedArchiveFits(HANDLE archiveFile, const std::string& productDirectory);

}  // namespace engine
