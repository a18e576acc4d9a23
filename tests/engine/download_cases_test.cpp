// The download table that the libcurl backend passes on Linux (download_test.cpp), run
// against the WinHTTP backend under Wine: for the same server behaviour, the same result,
// error text, requests, closing wait and saved file.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/file_download.h"
#include "small_limits.h"
#include "support/local_services.h"
#include "support/recorded_waits.h"
#include "support/temp_directory.h"
#include "transfer_cases.h"

namespace {

using engine::DownloadToFile;
using testing_support::LocalServices;
using testing_support::TempDirectory;

TEST(DownloadCases, EachBehaviourEndsAsWithEveryTransport) {
  const SmallInstallLimits limits;
  const testing_support::RecordedWaits waits;
  LocalServices services;
  ASSERT_TRUE(services.ready());
  std::ofstream(services.filesDirectory() + "/ovelstra.zip", std::ios::binary) << CaseArchive();
  const TempDirectory folder;
  const std::string target = folder.path() + "\\ovelstra.zip";
  for (const DownloadCase& c : DownloadCases(CaseArchive().size())) {
    std::filesystem::remove(target);
    services.SetBehaviour("{\"mirror1\":" + c.mirror1 + "}");
    const std::size_t requestsBefore = services.RequestsTo("mirror1").size();
    const std::size_t waitsBefore = waits.Count(fixed_wait::Reason::AfterDownload);
    std::string errorText = "download error";
    EXPECT_EQ(DownloadToFile(c.url.c_str(), target.c_str(), errorText), c.result) << c.name;
    EXPECT_EQ(errorText, c.errorText) << c.name;
    EXPECT_EQ(services.RequestsTo("mirror1").size() - requestsBefore, c.mirror1Requests) << c.name;
    EXPECT_EQ(waits.Count(fixed_wait::Reason::AfterDownload) - waitsBefore, 1u) << c.name << ": one wait, either way";
    ExpectSaved(c, target);
  }
}

}  // namespace
