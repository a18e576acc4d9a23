/*
 * Keeps a test's archives in a temporary directory that lives as long as the object. Host simply
 * returns the Windows path, as test and engine share one file system.
 */
#include "support/archive_folder.h"

#include "support/temp_directory.h"

namespace testing_support {

struct ArchiveFolder::Folder {
  TempDirectory directory{"ovelstra-archive"};
};

ArchiveFolder::ArchiveFolder() : folder_(std::make_unique<Folder>()) {}

ArchiveFolder::~ArchiveFolder() = default;

std::string ArchiveFolder::Host(const std::string& name) const { return Windows(name); }

std::string ArchiveFolder::Windows(const std::string& name) const { return folder_->directory.path() + "\\" + name; }

}  // namespace testing_support
