// An archive file held open through a Win32 handle, read as a zip::Source.
#pragma once

#include <string>

#include "winapi.h"
#include "zip/source.h"

namespace engine {

// Opens an archive for reading, shared for reading only, so that writers are
// kept out while it is checked and extracted. INVALID_HANDLE_VALUE on failure.
HANDLE OpenArchiveFile(const char* archivePath);

// Reads through a handle it does not own; the handle's file pointer moves.
class ArchiveSource : public zip::Source {
 public:
  explicit ArchiveSource(HANDLE file) : file_(file) {}
  std::uint64_t Size() override;
  std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override;

 private:
  HANDLE file_;
};

// The downloaded archive held open from its authenticity check to its extraction.
class HeldArchiveFile {
 public:
  explicit HeldArchiveFile(const std::string& archivePath) : file_(OpenArchiveFile(archivePath.c_str())) {}
  ~HeldArchiveFile() { Release(); }
  HeldArchiveFile(const HeldArchiveFile&) = delete;
  HeldArchiveFile& operator=(const HeldArchiveFile&) = delete;

  // INVALID_HANDLE_VALUE when the archive could not be opened or was released.
  HANDLE handle() const { return file_; }
  void Release();

 private:
  HANDLE file_;
};

}  // namespace engine
