/*
 * Copies a built case's archives, with their signatures, over those being served; files of other
 * names stay, so cases can be served together.
 */
#include "install_run_archives.h"

#include <filesystem>

namespace install_fixture {

namespace fs = std::filesystem;

std::string BuiltCase(const std::string& name) { return OVELSTRA_INSTALL_RUN_FIXTURES "/" + name; }

bool ServeBuiltCase(const std::string& name, const std::string& filesDirectory) {
  std::error_code failure;
  for (const fs::directory_entry& file : fs::directory_iterator(BuiltCase(name), failure)) {
    const std::string archive = file.path().filename().string();
    if (archive.ends_with(".minisig")) continue;
    const fs::path served = fs::path(filesDirectory) / archive;
    fs::path signature = served;
    signature += ".minisig";
    // Removed first: under Wine, mingw's copy_file failed to overwrite an existing file.
    fs::remove(served, failure);
    // Removed even when the case has no signature, or an earlier case's would be served with this
    // archive.
    fs::remove(signature, failure);
    if (!fs::copy_file(file.path(), served, failure)) return false;
    const fs::path builtSignature = file.path().string() + ".minisig";
    if (fs::exists(builtSignature) && !fs::copy_file(builtSignature, signature, failure)) return false;
  }
  // A case folder that cannot be opened skips the loop and leaves its error here, giving false.
  return !failure;
}

}  // namespace install_fixture
