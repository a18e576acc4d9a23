#include "signed_archive.h"

#include <fstream>

#include "support/archive_signing.h"

namespace {

// Newer than the installer's own, so that the version recorded is visibly the archive's.
constexpr char kSignedVersion[] = "9.3.0";

}  // namespace

std::string ServeSignedArchive(const std::string& filesDirectory) {
  const std::string archive = filesDirectory + "/ovelstra.zip";
  std::ofstream(archive, std::ios::binary) << std::string(100000, 'z');
  return testing_support::SignWithLocalKey(archive, kSignedVersion) ? kSignedVersion : "";
}
