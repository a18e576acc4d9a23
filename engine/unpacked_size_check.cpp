#include "unpacked_size_check.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>

#include "engine/archive_source.h"
#include "engine/free_space.h"
#include "engine/install_limits.h"
#include "engine/product_directory_clearing.h"
#include "zip/archive.h"

namespace engine {
namespace {

// Sizes come from the archive: a sum that would wrap stays at the largest value instead.
std::uint64_t SaturatingSum(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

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
  for (std::size_t index = 0; index < archive->EntryCount(); ++index) {
    total = SaturatingSum(total, archive->EntryAt(index).uncompressedSize);
  }
  return total;
}

}  // namespace

bool UnpackedArchiveFits(HANDLE archiveFile, const std::string& productDirectory) {
  const std::optional<std::uint64_t> unpacked = DeclaredUnpackedSize(archiveFile);
  const std::optional<std::uint64_t> free = FreeBytesOnVolumeOf(productDirectory);
  if (!unpacked || !free) return true;
  const std::uint64_t room = SaturatingSum(*free, BytesFreedByClearing(productDirectory));
  return SaturatingSum(*unpacked, CurrentInstallLimits().freeSpaceReserveBytes) <= room;
}

}  // namespace engine
