#include "unpacked_size_check.h"

#include <cstdint>
#include <memory>
#include <new>
#include <optional>

#include "archive_source.h"
#include "free_space.h"
#include "install_limits.h"
#include "product_directory_clearing.h"
#include "zip/archive.h"

namespace engine {
namespace {

// The sum of the entries' declared sizes; nullopt when the archive cannot be read as ZIP.
std::optional<std::uint64_t> DeclaredUnpackedSize(HANDLE archiveFile) {
  std::unique_ptr<zip::Archive> archive;
  try {
    archive = zip::Archive::Open(std::make_unique<ArchiveSource>(archiveFile));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (!archive) return std::nullopt;
  std::uint64_t total = 0;
  for (std::size_t index = 0; index < archive->EntryCount(); ++index) total += archive->EntryAt(index).uncompressedSize;
  return total;
}

}  // namespace

bool UnpackedArchiveFits(HANDLE archiveFile, const std::string& productDirectory) {
  const std::optional<std::uint64_t> unpacked = DeclaredUnpackedSize(archiveFile);
  const std::optional<std::uint64_t> free = FreeBytesOnVolumeOf(productDirectory);
  if (!unpacked || !free) return true;
  const std::uint64_t room = *free + BytesFreedByClearing(productDirectory);
  return *unpacked + CurrentInstallLimits().freeSpaceReserveBytes <= room;
}

}  // namespace engine
