// Extracts every entry of a ZIP archive into a directory.
#pragma once

#include <string>

#include "winapi.h"

namespace engine {

// True when every entry was extracted. On failure `errorText` is replaced by
// one of the extraction's messages ("param error code:01", "OpenZip error code 02 <path> <reason>",
// "TUnzipItem error code05", or "cancelled by user" when the user left the install);
// on success it is left unchanged. Entries extracted before a failure stay.
bool ExtractArchive(const std::string& archivePath, const std::string& destination, std::string& errorText);

// The same, reading through a handle the caller opened (and closes), so that the
// bytes extracted are the bytes the caller checked; `archivePath` names it in messages.
bool ExtractArchive(HANDLE archiveFile, const std::string& archivePath, const std::string& destination,
                    std::string& errorText);

}  // namespace engine
