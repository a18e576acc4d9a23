// Hostile mirrors against the install run as a Windows program, with small limits in the
// process so that each is refused within seconds: the run ends in the download failure and
// leaves no archive in its temporary folder. (On Linux install_run_test.cpp has the case
// against the stand-in's prefix.)
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/install.h"
#include "product/product_constants.h"
#include "small_limits.h"
#include "support/local_services.h"
#include "support/scoped_variable.h"
#include "support/temp_directory.h"
#include "winapi.h"

namespace {

using engine::Install;
using engine::InstallStatus;
using testing_support::JsonString;
using testing_support::LocalServices;
using testing_support::ScopedVariable;
using testing_support::TempDirectory;

constexpr char kArchivePath[] = "/products/ovelstra.zip";

std::string HostileMirrors() {
  const std::string version = "{\"code\":0,\"durl\":\"" + endpoints::kPrimaryMirrorUrl + "\"}";
  return "{\"version\":{\"mode\":\"answer\",\"body\":" + JsonString(version) +
         "},\"mirror1\":{\"mode\":\"headers_then_silent\"},\"mirror2\":{\"mode\":\"endless\"},"
         "\"mirror3\":{\"mode\":\"trickle\",\"byte_delay\":1}}";
}

TEST(HostileMirrors, AllThreeEndTheRunWithoutAnArchiveLeft) {
  const SmallInstallLimits limits;
  const TempDirectory temp;
  const TempDirectory chosen;
  // The run keeps its archive in the temporary folder: this test's own.
  const ScopedVariable tmp("TMP", temp.path());
  LocalServices services(HostileMirrors());
  ASSERT_TRUE(services.ready());
  std::ofstream(services.filesDirectory() + "/ovelstra.zip") << "an archive the mirrors never finish sending";
  std::vector<int> statuses;
  Install::Instance().SetStatusCallback([&statuses](InstallStatus status) { statuses.push_back(static_cast<int>(status)); });
  const std::string product = chosen.path() + "\\Ovelstra";
  ASSERT_TRUE(CreateDirectoryA(product.c_str(), nullptr));

  EXPECT_FALSE(Install::Instance().Run(product));
  Install::Instance().SetStatusCallback(nullptr);

  std::vector<std::string> downloads;
  for (const auto& request : services.Requests()) {
    if (request.endpoint.starts_with("mirror") && request.path == kArchivePath) downloads.push_back(request.endpoint);
  }
  EXPECT_EQ(downloads, (std::vector<std::string>{"mirror1", "mirror2", "mirror3"}));
  EXPECT_EQ(statuses, (std::vector<int>{1, 2, -2}));
  const auto reports = services.RequestsTo("report");
  ASSERT_FALSE(reports.empty());
  EXPECT_NE(reports.back().body.find("&error=mirror stalled&"), std::string::npos) << reports.back().body;
  EXPECT_FALSE(std::filesystem::exists(Install::Instance().archivePath()));
  EXPECT_EQ(Install::Instance().archivePath().rfind(temp.path(), 0), 0u) << Install::Instance().archivePath();
}

}  // namespace
