// What needs only the Windows API, run on Windows: records an installation in the
// registry, reads it back, writes a shortcut file through the shell's COM object, and
// finds the resources the resource compiler embedded.
// Prints one line per check; exits 0 when all passed.
#include <cstdio>
#include <cstring>
#include <string>

#include "product/chosen_directory.h"
#include "product/product_constants.h"
#include "system/registration.h"
#include "system/shortcut.h"
#include "winapi.h"

namespace {

constexpr char kChosenDirectory[] = "C:\\Smoke Test\\Apps";

bool Report(const char* check, bool passed, const std::string& detail) {
  std::printf("%s %s: %s\n", passed ? "ok  " : "FAIL", check, detail.c_str());
  return passed;
}

bool RegistrationReadsBack() {
  product::chosenDirectory = kChosenDirectory;
  const bool written = system_integration::RegisterInstallation(product::productVersion);
  std::string directory;
  std::string version;
  const int read = system_integration::ReadPreviousInstallation(directory, version);
  const bool passed = written && read == 0 && directory == kChosenDirectory && version == product::productVersion;
  return Report("registration", passed,
                "written " + std::to_string(written) + ", read " + std::to_string(read) + ", InstallDir \"" +
                    directory + "\", Version \"" + version + "\"");
}

// The first bytes of a file, at most `count`.
std::string FileStart(const std::string& path, std::size_t count) {
  std::string bytes(count, '\0');
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return {};
  bytes.resize(std::fread(bytes.data(), 1, count, file));
  std::fclose(file);
  return bytes;
}

bool ShortcutWritten() {
  char temporary[MAX_PATH] = "";
  GetTempPathA(MAX_PATH, temporary);
  const std::string linkPath = std::string(temporary) + "ovelstra-smoke.lnk";
  const int result = system_integration::WriteShortcutFile("C:\\windows\\notepad.exe", linkPath.c_str(), 0);
  // A Shell Link file starts with its header size, 0x4C, as a little-endian number.
  const bool passed = result == 0 && FileStart(linkPath, 4) == std::string("L\0\0\0", 4);
  return Report("shortcut file", passed, "result " + std::to_string(result) + ", " + linkPath);
}

// The resource's bytes, or an empty text when it is missing.
std::string ResourceBytes(const char* type, WORD id) {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), type);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(nullptr, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return {};
  return std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, found));
}

bool ResourceStartsWith(const char* check, const char* type, WORD id, const std::string& start) {
  const std::string bytes = ResourceBytes(type, id);
  const bool passed = bytes.size() > start.size() && bytes.compare(0, start.size(), start) == 0;
  return Report(check, passed, std::to_string(bytes.size()) + " bytes");
}

bool ResourcesFound() {
  // An icon group starts with its header: reserved 0, type 1 (icon).
  const std::string iconGroupHeader("\0\0\1\0", 4);
  const bool skin = ResourceStartsWith("skin package ZIPRES 151", "ZIPRES", 151, "PK\3\4");
  const bool icon = ResourceStartsWith("icon group 140", MAKEINTRESOURCEA(14), 140, iconGroupHeader);
  const bool manifest = ResourceStartsWith("manifest 1", MAKEINTRESOURCEA(24), 1, "<?xml");
  return skin && icon && manifest;
}

}  // namespace

int main() {
  const bool registration = RegistrationReadsBack();
  const bool shortcut = ShortcutWritten();
  const bool resources = ResourcesFound();
  return registration && shortcut && resources ? 0 : 1;
}
