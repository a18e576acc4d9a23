#include "run_folders.h"

#include <filesystem>

#include "support/temp_prefix.h"

struct RunFolders::Folders {
  testing_support::TempPrefix prefix;
};

RunFolders::RunFolders() : folders_(std::make_unique<Folders>()), productDirectory_("C:\\Apps\\Ovelstra") {
  std::filesystem::create_directories(folders_->prefix.Host("C:\\Apps"));
}

RunFolders::~RunFolders() = default;

std::string RunFolders::Host(const std::string& windowsPath) const { return folders_->prefix.Host(windowsPath); }
