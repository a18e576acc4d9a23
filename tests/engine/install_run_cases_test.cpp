// Install runs that end before any archive is checked, the same with every transport:
// the user leaving during the version retries, and empty bodies on every mirror. (The
// services' "refused" mode is read at their start, which a Windows test does not make:
// the runs against unreachable services stay in install_run_test.cpp.)
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/install.h"
#include "install_end_report.h"
#include "product/product_constants.h"
#include "run_folders.h"
#include "support/local_services.h"
#include "support/recorded_waits.h"

namespace {

using engine::Install;
using engine::InstallStatus;
using testing_support::JsonString;
using testing_support::LocalServices;

std::string VersionAnswer(const std::string& body) {
  return "\"version\":{\"mode\":\"answer\",\"body\":" + JsonString(body) + "}";
}

class InstallRunCasesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Install::Instance().SetStatusCallback([this](InstallStatus status) { statuses_.push_back(static_cast<int>(status)); });
  }
  void TearDown() override { Install::Instance().SetStatusCallback(nullptr); }

  void Start(const std::string& behaviour) {
    statuses_.clear();
    services_.reset();
    services_.emplace("{" + behaviour + "}");
    ASSERT_TRUE(services_->ready());
  }

  std::vector<std::string> ArchiveDownloads() const {
    std::vector<std::string> mirrors;
    for (const auto& request : services_->Requests()) {
      if (request.endpoint.starts_with("mirror") && request.path == "/products/ovelstra.zip") {
        mirrors.push_back(request.endpoint);
      }
    }
    return mirrors;
  }

  const RunFolders folders_;
  testing_support::RecordedWaits waits_;
  std::optional<LocalServices> services_;
  std::vector<int> statuses_;
};

// The user leaving between two version queries: no further query, no download, and the
// end report says why the run ended.
TEST_F(InstallRunCasesTest, LeavingDuringTheVersionRetriesEndsTheRunAtOnce) {
  Start(VersionAnswer("<html>502 Bad Gateway</html>"));
  fixed_wait::ReplaceWaiter([](fixed_wait::Reason reason, DWORD) {
    if (reason == fixed_wait::Reason::VersionRetry) Install::Instance().RequestCancel();
  });

  EXPECT_FALSE(Install::Instance().Run(folders_.productDirectory()));

  EXPECT_EQ(services_->RequestsTo("version").size(), 1u);
  EXPECT_TRUE(ArchiveDownloads().empty());
  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
  EXPECT_EQ(InstallEndBody(*services_), "soft=ovelstra&status=1&tm=N&system=win&error=cancelled by user&lang=en");
}

TEST_F(InstallRunCasesTest, AnEmptyBodyOnEveryMirrorLeavesNoArchive) {
  Start(VersionAnswer("{\"code\":0,\"durl\":\"" + endpoints::kPrimaryMirrorUrl + "\"}") +
        ",\"mirror1\":{\"mode\":\"empty\"},\"mirror2\":{\"mode\":\"empty\"},\"mirror3\":{\"mode\":\"empty\"}");
  EXPECT_FALSE(Install::Instance().Run(folders_.productDirectory()));
  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
  EXPECT_EQ(InstallEndBody(*services_),
            "soft=ovelstra&status=1&tm=N&system=win&error=download error [file no exist]&lang=en");
  EXPECT_FALSE(std::filesystem::exists(folders_.Host(Install::Instance().archivePath())));
}

}  // namespace
