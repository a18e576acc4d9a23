/*
 * Saves into a temporary folder whose path serves unchanged for both the engine and the test.
 */
#include "download_target.h"

#include "support/temp_directory.h"

struct DownloadTarget::Folder {
  testing_support::TempDirectory directory;
};

DownloadTarget::DownloadTarget(const std::string& fileName)
    : folder_(std::make_unique<Folder>()), path_(folder_->directory.path() + "\\" + fileName), host_(path_) {}

DownloadTarget::~DownloadTarget() = default;
