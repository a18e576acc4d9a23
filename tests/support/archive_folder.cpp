/*
 * Keeps each test's archives on the C: drive of its own prefix. Host asks the prefix to translate
 * the very path that Windows returns, so both always name the same file.
 */
#include "support/archive_folder.h"

#include "support/temp_prefix.h"

namespace testing_support {

struct ArchiveFolder::Folder {
  TempPrefix prefix;
};

ArchiveFolder::ArchiveFolder() : folder_(std::make_unique<Folder>()) {}

ArchiveFolder::~ArchiveFolder() = default;

std::string ArchiveFolder::Host(const std::string& name) const { return folder_->prefix.Host(Windows(name)); }

std::string ArchiveFolder::Windows(const std::string& name) const { return "C:\\" + name; }

}  // namespace testing_support
