/*
 * Keeps one skin archive for the whole process and reads entries from it by name. Opening a
 * package replaces the one before, whether its bytes are owned here or by the caller. When the
 * bytes cannot be opened as an archive none is left in place, and reads then return nullopt.
 */
#include "toolkit/skin_package.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "zip/archive.h"

namespace toolkit {
namespace {

// The archive reads from `bytes`, so it is declared after them: members are destroyed in reverse
// order.
struct Package {
  std::vector<std::uint8_t> bytes;  // empty when the package is read in place
  std::unique_ptr<zip::Archive> archive;
};

Package& TheSkinPackage() {
  static Package package;
  return package;
}

}  // namespace

bool UseSkinPackage(std::vector<std::uint8_t> bytes) {
  Package& package = TheSkinPackage();
  package.archive.reset();
  package.bytes = std::move(bytes);
  package.archive = zip::Archive::OpenMemory(package.bytes.data(), package.bytes.size());
  return package.archive != nullptr;
}

// The data is not copied, so the caller must keep it alive for as long as the package is in use.
bool UseSkinPackageInPlace(const std::uint8_t* data, std::size_t size) {
  Package& package = TheSkinPackage();
  package.archive.reset();
  // Swapping with a temporary gives the memory back; clear() would keep the capacity.
  std::vector<std::uint8_t>().swap(package.bytes);
  package.archive = data ? zip::Archive::OpenMemory(data, size) : nullptr;
  return package.archive != nullptr;
}

bool UseSkinPackageFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An unreadable path leaves the current package as it was.
  if (!in) return false;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return UseSkinPackage(std::move(bytes));
}

bool HasSkinPackage() { return TheSkinPackage().archive != nullptr; }

std::optional<std::string> ReadSkinEntry(std::string_view name) {
  zip::Archive* archive = TheSkinPackage().archive.get();
  if (!archive) return std::nullopt;
  std::optional<std::size_t> index = archive->Find(name);
  if (!index) return std::nullopt;
  std::string data;
  auto sink = [&data](const std::uint8_t* bytes, std::size_t size) {
    // Checked before each append, so the unpacked data cannot grow past the limit.
    if (data.size() + size > kMaxSkinEntrySize) return false;
    data.append(reinterpret_cast<const char*>(bytes), size);
    return true;
  };
  if (archive->ReadEntry(*index, sink) != zip::ReadStatus::kOk) return std::nullopt;
  return data;
}

}  // namespace toolkit
