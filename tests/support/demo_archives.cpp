#include "support/demo_archives.h"

#include <filesystem>

namespace testing_support {

namespace {

// Removes the old copy first: under Wine, mingw's copy_file failed to overwrite an
// existing file even when told to.
bool Replace(const std::string& source, const std::string& target) {
  std::error_code failure;
  std::filesystem::remove(target, failure);
  return std::filesystem::copy_file(source, target, failure);
}

}  // namespace

std::string DemoArchive() { return OVELSTRA_DEMO_MIRROR_DIR "/ovelstra.zip"; }

std::string OlderDemoArchive() { return OVELSTRA_DEMO_MIRROR_DIR "/older/ovelstra.zip"; }

bool ServeArchive(const std::string& archive, const std::string& filesDirectory) {
  return Replace(archive, filesDirectory + "/ovelstra.zip") &&
         Replace(archive + ".minisig", filesDirectory + "/ovelstra.zip.minisig");
}

}  // namespace testing_support
