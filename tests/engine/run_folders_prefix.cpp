#include "run_folders.h"

#include <filesystem>

#include "product/product_constants.h"
#include "support/temp_prefix.h"
#include "win32_stand_in/prefix.h"

struct RunFolders::Folders {
  testing_support::TempPrefix prefix;
};

RunFolders::RunFolders() : folders_(std::make_unique<Folders>()), productDirectory_("C:\\Apps\\Ovelstra") {
  // Makes only the parent; the product directory itself is left to the run.
  std::filesystem::create_directories(folders_->prefix.Host("C:\\Apps"));
}

RunFolders::~RunFolders() = default;

std::string RunFolders::Host(const std::string& windowsPath) const { return folders_->prefix.Host(windowsPath); }

// Spelled out from the prefix's user name, without asking the engine, so tests can compare the
// two.
std::string RunFolders::archivePath() const {
  return "C:\\users\\" + win32::PrefixUserName() + "\\AppData\\Local\\Temp\\" + product::kArchiveFileName;
}
