// Linux only: an install run without any temporary folder, which only the stand-in's prefix
// can make (its temporary path is too long when the user's name is); install_run_cases_test.cpp
// has the runs that every platform shares.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/install.h"
#include "install_end_report.h"
#include "product/product_constants.h"
#include "support/demo_archives.h"
#include "support/local_services.h"
#include "support/recorded_waits.h"
#include "support/temp_prefix.h"

using engine::Install;
using engine::InstallStatus;

namespace {

using testing_support::JsonString;
using testing_support::LocalServices;

constexpr char kProductDirectory[] = "C:\\Apps\\Ovelstra";

// Inside the run's own folder, which goes with the archive; the product is not touched.
TEST(InstallRunWithoutTemporaryDirectory, TheArchiveWaitsInTheProductDirectory) {
  const testing_support::TempPrefix prefix;
  const testing_support::RecordedWaits waits;
  const char* user = std::getenv("USER");
  const std::string previousUser = user ? user : "";
  setenv("USER", std::string(240, 'u').c_str(), 1);
  const std::string product = prefix.Host(kProductDirectory);
  std::filesystem::create_directories(product + "/sub");
  for (const char* file : {"set.ini", "old.txt", "sub/old.dll"}) std::ofstream(product + "/" + file) << "x";
  const std::string version = "{\"code\":0,\"durl\":\"" + endpoints::PrimaryMirrorUrl() + "\"}";
  LocalServices services("{\"version\":{\"mode\":\"answer\",\"body\":" + JsonString(version) + "}}");
  ASSERT_TRUE(services.ready());
  ASSERT_TRUE(testing_support::ServeArchive(testing_support::OlderDemoArchive(), services.filesDirectory()));
  std::vector<int> statuses;
  Install::Instance().SetStatusCallback([&statuses](InstallStatus status) { statuses.push_back(static_cast<int>(status)); });

  EXPECT_FALSE(Install::Instance().Run(kProductDirectory));
  Install::Instance().SetStatusCallback(nullptr);

  EXPECT_EQ(Install::Instance().archivePath(), std::string(kProductDirectory) + "\\.install-backup\\ovelstra.zip");
  EXPECT_EQ(statuses, (std::vector<int>{1, 2, -2}));
  EXPECT_EQ(InstallEndBody(services),
            "soft=ovelstra&status=1&tm=N&system=win&error=archive not authentic: older version 9.2.100&lang=en");
  for (const char* file : {"set.ini", "old.txt", "sub/old.dll"}) EXPECT_TRUE(std::filesystem::exists(product + "/" + file)) << file;
  EXPECT_FALSE(std::filesystem::exists(product + "/.install-backup"));
  if (user) {
    setenv("USER", previousUser.c_str(), 1);
  } else {
    unsetenv("USER");
  }
}

}  // namespace
