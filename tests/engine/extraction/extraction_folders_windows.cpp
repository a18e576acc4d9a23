/*
 * Lets a temporary directory play the drive, so a path from Windows() is already the host path and
 * Host() hands it back unchanged.
 */
#include "extraction_folders.h"

#include "support/temp_directory.h"

struct ExtractionFolders::Folders {
  testing_support::TempDirectory drive{"ovelstra-extraction"};
};

ExtractionFolders::ExtractionFolders() : folders_(std::make_unique<Folders>()) {}

ExtractionFolders::~ExtractionFolders() = default;

std::string ExtractionFolders::Windows(const std::string& relative) const {
  return folders_->drive.path() + "\\" + relative;
}

std::string ExtractionFolders::Host(const std::string& windowsPath) const { return windowsPath; }

const std::string& ExtractionFolders::everything() const { return folders_->drive.path(); }

DWORD ExtractionFolders::AttributesOfANewFile(DWORD given) const {
  // NORMAL is valid only alone, so it goes when ARCHIVE joins: NORMAL (0x80) gives 0x20, READONLY
  // (0x1) gives 0x21.
  return (given & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_ARCHIVE;
}
