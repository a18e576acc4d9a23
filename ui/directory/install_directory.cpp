/*
 * Tests write access by really writing: the chosen directory must exist, the product folder is
 * made below it, and a two-byte file goes into that folder. The first step that fails ends the
 * check with false.
 */
#include "wizard/install_directory.h"

#include "engine/install.h"
#include "product/product_constants.h"
#include "winapi.h"

using engine::Install;

namespace wizard {

bool WriteBytesToFile(const std::string& path, const void* bytes, std::size_t count) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL wrote = WriteFile(file, bytes, static_cast<DWORD>(count), &written, nullptr);
  CloseHandle(file);
  // The full count is compared, so one too large for a DWORD gives false as well.
  return wrote && written == count;
}

bool PrepareInstallDirectory(const std::string& directoryText) {
  Install& install = Install::Instance();
  if (!install.FileExists(directoryText)) return false;
  const std::string target = directoryText + product::kProductFolderSuffixWithSeparator;
  if (!install.FileExists(target) && !CreateDirectoryA(target.c_str(), nullptr)) return false;
  static constexpr char kProbeBytes[] = {'0', '9'};
  return WriteBytesToFile(target + ".lifile", kProbeBytes, sizeof kProbeBytes);
}

}  // namespace wizard
