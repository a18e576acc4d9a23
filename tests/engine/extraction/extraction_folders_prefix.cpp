/*
 * Builds paths on drive C: as plain text and leaves it to a temporary prefix, held as long as the
 * object, to find their host files.
 */
#include "extraction_folders.h"

#include "support/temp_prefix.h"

struct ExtractionFolders::Folders {
  testing_support::TempPrefix prefix;
};

ExtractionFolders::ExtractionFolders() : folders_(std::make_unique<Folders>()) {}

// Defaulted here, where Folders is complete, because unique_ptr must delete it.
ExtractionFolders::~ExtractionFolders() = default;

std::string ExtractionFolders::Windows(const std::string& relative) const { return "C:\\" + relative; }

std::string ExtractionFolders::Host(const std::string& windowsPath) const {
  return folders_->prefix.Host(windowsPath);
}

const std::string& ExtractionFolders::everything() const { return folders_->prefix.directory(); }

DWORD ExtractionFolders::AttributesOfANewFile(DWORD given) const { return given; }
