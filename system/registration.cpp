/*
 * Records an installation in the local machine's registry and reads that record back.
 * RegisterInstallation goes through WriteKey, which opens or creates one key and lets WriteValues
 * fill it; the uninstall entry is begun once the product key is complete. Writing and reading use
 * the same registry view, so a 64-bit build finds what a 32-bit one stored. The directory is taken
 * from the shared product::chosenDirectory at the time of the call.
 */
#include "system/registration.h"

#include <cstring>
#include <vector>

#include "fixed_wait/fixed_wait.h"
#include "product/chosen_directory.h"
#include "product/product_constants.h"

namespace system_integration {
namespace {

// A 32-bit build lands in the 32-bit registry view by itself; any other build asks for it.
constexpr REGSAM kRegistryView = sizeof(void*) == 4 ? 0 : KEY_WOW64_32KEY;

struct NamedText {
  const char* name;
  std::string text;
};

// Writes the values in order; false at the first that fails, leaving the earlier ones.
bool WriteValues(HKEY key, const std::vector<NamedText>& values) {
  for (const NamedText& value : values) {
    // REG_SZ data is stored with its closing NUL, hence the size plus one: "1" goes in as 2 bytes.
    if (RegSetValueExA(key, value.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                       static_cast<DWORD>(value.text.size() + 1)) != ERROR_SUCCESS) {
      return false;
    }
  }
  return true;
}

bool WriteKey(const char* subKeyPath, const std::vector<NamedText>& values) {
  HKEY key = OpenKeyForWriting(subKeyPath);
  if (!key) return false;
  const bool written = WriteValues(key, values);
  RegCloseKey(key);
  return written;
}

// The text of a value, up to its first NUL, when it fits 512 bytes.
bool ReadText(HKEY key, const char* name, std::string& text) {
  char buffer[512];
  DWORD size = sizeof buffer;
  if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) {
    return false;
  }
  // Registry text need not end in a NUL, so the search for one stops at the size that the query
  // reported.
  text.assign(buffer, strnlen(buffer, size));
  return true;
}

}  // namespace

HKEY OpenKeyForWriting(const char* subKeyPath) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKeyPath, 0, KEY_WRITE | kRegistryView, &key) == ERROR_SUCCESS) return key;
  // Creation asks for the view but for no access rights, so this handle could not write values. It
  // is closed, and the key is opened again with KEY_WRITE.
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, subKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, kRegistryView, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return nullptr;
  }
  RegCloseKey(key);
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKeyPath, 0, KEY_WRITE | kRegistryView, &key) == ERROR_SUCCESS) return key;
  return nullptr;
}

bool RegisterInstallation(const std::string& installedVersion) {
  const std::string& chosen = product::chosenDirectory;
  if (!WriteKey(kProductKeyPath, {{"InstallDir", chosen}, {"Version", installedVersion}, {"AllUser", "1"}})) {
    return false;
  }
  const std::string uninstaller = chosen + product::kProductFolderSuffixWithSeparator + "unins000.exe";
  // The uninstall command is quoted so that a directory with spaces stays part of one program
  // path.
  if (!WriteKey(kUninstallKeyPath, {{"DisplayName", product::productName},
                                    {"UninstallString", "\"" + uninstaller + "\""},
                                    {"DisplayIcon", chosen + product::kProductExecutableStem + ".exe"},
                                    {"Publisher", product::makerName},
                                    {"HelpLink", product::makerWebAddress},
                                    {"DisplayVersion", installedVersion},
                                    {"InstallLocation", chosen + product::kProductFolderSuffix}})) {
    return false;
  }
  fixed_wait::Wait(fixed_wait::Reason::AfterRegistration, 500);
  return true;
}

int ReadPreviousInstallation(std::string& directory, std::string& version) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKeyPath, 0, KEY_READ | kRegistryView, &key) != ERROR_SUCCESS) {
    return -1;
  }
  // A failed "InstallDir" skips "Version"; the key is closed in either case.
  const bool read = ReadText(key, "InstallDir", directory) && ReadText(key, "Version", version);
  RegCloseKey(key);
  return read ? 0 : -1;
}

}  // namespace system_integration
