/*
 * Builds the run's folders as two real temporary directories, one for the product and one that TMP
 * names, so paths need no mapping.
 */
#include "run_folders.h"

#include <filesystem>

#include "product/product_constants.h"
#include "support/scoped_variable.h"
#include "support/temp_directory.h"

// The order matters: tmp reads temp's path when it is built, and is destroyed before that folder
// is.
struct RunFolders::Folders {
  testing_support::TempDirectory chosen;
  testing_support::TempDirectory temp;
  // The run keeps its archive in the temporary folder: this test's own.
  testing_support::ScopedVariable tmp{"TMP", temp.path()};
};

RunFolders::RunFolders()
    : folders_(std::make_unique<Folders>()), productDirectory_(folders_->chosen.path() + "\\Ovelstra") {
  std::filesystem::create_directory(productDirectory_);
}

RunFolders::~RunFolders() = default;

std::string RunFolders::Host(const std::string& windowsPath) const { return windowsPath; }

std::string RunFolders::archivePath() const { return folders_->temp.path() + "\\" + product::kArchiveFileName; }
