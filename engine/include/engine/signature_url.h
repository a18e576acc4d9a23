// Where an archive's minisign signature lies, next to the archive.
#pragma once

#include <optional>
#include <string>

namespace engine {

// The archive URL with ".minisig" after its path, its query kept and any fragment
// dropped: "http://h/p/a.zip?t=1#x" gives "http://h/p/a.zip.minisig?t=1". Nullopt
// for a URL without a scheme or host, or holding a space or control byte.
std::optional<std::string> SignatureUrl(const std::string& archiveUrl);

}  // namespace engine
