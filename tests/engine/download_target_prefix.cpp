#include "download_target.h"

#include "support/temp_prefix.h"

struct DownloadTarget::Folder {
  testing_support::TempPrefix prefix;
};

DownloadTarget::DownloadTarget(const std::string& fileName)
    : folder_(std::make_unique<Folder>()),
      path_("C:\\users\\Public\\" + fileName),
      host_(folder_->prefix.Host(path_)) {}

DownloadTarget::~DownloadTarget() = default;
