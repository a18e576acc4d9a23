// Install runs the same with every transport, against the local services and the demo
// archives the build signed: the version retries, the fall-over from mirror to mirror,
// refusing and hostile mirrors, the user leaving. Unless a test serves the current release,
// every mirror serves the one signed as an older release, which the run refuses, so a run
// that gets hold of it ends in the download failure after the third mirror (the system
// steps stay empty).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/install.h"
#include "install_end_report.h"
#include "product/product_constants.h"
#include "run_folders.h"
#include "small_limits.h"
#include "support/demo_archives.h"
#include "support/local_services.h"
#include "support/recorded_waits.h"

namespace {

using engine::Install;
using engine::InstallStatus;
using fixed_wait::Reason;
using testing_support::JsonString;
using testing_support::LocalServices;

constexpr char kOlderRefused[] = "archive not authentic: older version 9.2.100";

std::string VersionAnswer(const std::string& body) {
  return "\"version\":{\"mode\":\"answer\",\"body\":" + JsonString(body) + "}";
}

std::string PrimaryMirrorAnswer() {
  return VersionAnswer("{\"code\":0,\"durl\":\"" + endpoints::PrimaryMirrorUrl() + "\"}");
}

std::string Refusing(const char* endpoint) { return std::string(",\"") + endpoint + "\":{\"mode\":\"refused\"}"; }

std::string EndReport(const char* status, const std::string& error) {
  return std::string("soft=ovelstra&status=") + status + "&tm=N&system=win&error=" + error + "&lang=en";
}

class InstallRunCasesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Install::Instance().SetStatusCallback([this](InstallStatus status) {
      statuses_.push_back(static_cast<int>(status));
      if (status == InstallStatus::Downloading) versionQueriesBeforeDownload_ = services_->RequestsTo("version").size();
    });
    Install::Instance().SetProgressCallback([this](int value, const std::string&) { progress_.push_back(value); });
  }
  void TearDown() override {
    Install::Instance().SetStatusCallback(nullptr);
    Install::Instance().SetProgressCallback(nullptr);
  }

  void Start(const std::string& behaviour, const std::string& archive = testing_support::OlderDemoArchive()) {
    statuses_.clear();
    services_.reset();
    services_.emplace("{" + behaviour + "}");
    ASSERT_TRUE(services_->ready());
    ASSERT_TRUE(testing_support::ServeArchive(archive, services_->filesDirectory()));
  }

  // The mirrors asked for the archive itself, in order.
  std::vector<std::string> ArchiveDownloads() const {
    std::vector<std::string> mirrors;
    for (const auto& request : services_->Requests()) {
      if (request.endpoint.starts_with("mirror") && request.path == "/products/ovelstra.zip") {
        mirrors.push_back(request.endpoint);
      }
    }
    return mirrors;
  }

  void ExpectDownloadFailure(const std::string& error) const {
    EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
    EXPECT_EQ(InstallEndBody(*services_), EndReport("1", error));
    EXPECT_FALSE(std::filesystem::exists(folders_.Host(Install::Instance().archivePath())));
  }

  const RunFolders folders_;
  testing_support::RecordedWaits waits_;
  std::optional<LocalServices> services_;
  std::vector<int> statuses_;
  std::vector<int> progress_;
  std::size_t versionQueriesBeforeDownload_ = 0;
};

TEST_F(InstallRunCasesTest, FiveFailedVersionQueriesThenThePrimaryMirror) {
  Start(VersionAnswer("<html>502 Bad Gateway</html>"));
  EXPECT_FALSE(Install::Instance().Run(folders_.productDirectory()));

  EXPECT_EQ(versionQueriesBeforeDownload_, 5u);
  EXPECT_EQ(ArchiveDownloads(), (std::vector<std::string>{"mirror1", "mirror2", "mirror3"}));
  // A wait after each failed query, the last one too, and one after each download.
  EXPECT_EQ(waits_.reasons(),
            (std::vector<Reason>{Reason::VersionRetry, Reason::VersionRetry, Reason::VersionRetry, Reason::VersionRetry,
                                 Reason::VersionRetry, Reason::AfterDownload, Reason::AfterDownload,
                                 Reason::AfterDownload}));
  ExpectDownloadFailure(kOlderRefused);
  const auto reports = services_->RequestsTo("report");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].path, "/install_start");
  EXPECT_EQ(reports[0].body, "soft=ovelstra&system=win&lang=en");
  EXPECT_EQ(reports[1].path, "/install_end");
  EXPECT_EQ(Install::Instance().archivePath(), folders_.archivePath());
  ASSERT_FALSE(progress_.empty());
  EXPECT_GE(progress_.front(), 5);
  EXPECT_EQ(progress_.back(), 85);
}

TEST_F(InstallRunCasesTest, AnAnswerWithoutUrlFallsOverToTheSecondAndThirdMirrors) {
  Start(VersionAnswer("{\"code\":0,\"msg\":\"ok\"}") + ",\"mirror2\":{\"mode\":\"reset\"}");
  EXPECT_FALSE(Install::Instance().Run(folders_.productDirectory()));

  EXPECT_EQ(services_->RequestsTo("version").size(), 1u);
  EXPECT_EQ(ArchiveDownloads(), (std::vector<std::string>{"mirror2", "mirror3"}));
  // The answer's empty URL, the second and the third mirror: each attempt ends with a wait.
  EXPECT_EQ(waits_.Count(Reason::VersionRetry), 0u);
  EXPECT_EQ(waits_.Count(Reason::AfterDownload), 3u);
  ExpectDownloadFailure(kOlderRefused);
}

// An error page is no archive: the next mirror is tried, and the last one's status is reported.
TEST_F(InstallRunCasesTest, AnErrorPageMovesOnToTheNextMirror) {
  Start(PrimaryMirrorAnswer() + ",\"mirror1\":{\"mode\":\"not_found\"}");
  EXPECT_FALSE(Install::Instance().Run(folders_.productDirectory()));
  EXPECT_EQ(ArchiveDownloads(), (std::vector<std::string>{"mirror1", "mirror2", "mirror3"}));
  ExpectDownloadFailure(kOlderRefused);

  Start(PrimaryMirrorAnswer() +
        ",\"mirror1\":{\"mode\":\"not_found\"},\"mirror2\":{\"mode\":\"not_found\"},"
        "\"mirror3\":{\"mode\":\"answer\",\"status\":503}");
  EXPECT_FALSE(Install::Instance().Run(folders_.productDirectory()));
  ExpectDownloadFailure("HTTP error 503");
}

// Nothing listens on the version service or the mirrors: each connection is refused.
TEST_F(InstallRunCasesTest, UnreachableServicesEndInTheDownloadFailure) {
  Start(std::string("\"version\":{\"mode\":\"refused\"}") + Refusing("mirror1") + Refusing("mirror2") +
        Refusing("mirror3"));
  EXPECT_FALSE(Install::Instance().Run(folders_.productDirectory()));

  EXPECT_TRUE(services_->RequestsTo("version").empty());
  EXPECT_TRUE(ArchiveDownloads().empty());
  EXPECT_EQ(waits_.Count(Reason::VersionRetry), 5u);
  ExpectDownloadFailure("Couldn't connect to server");
}

// A refused first mirror, then empty bodies: the first failure's text is kept.
TEST_F(InstallRunCasesTest, ARefusedMirrorThenEmptyBodiesLeaveNoArchive) {
  Start(PrimaryMirrorAnswer() + Refusing("mirror1") + ",\"mirror2\":{\"mode\":\"empty\"},\"mirror3\":{\"mode\":\"empty\"}");
  EXPECT_FALSE(Install::Instance().Run(folders_.productDirectory()));
  EXPECT_EQ(ArchiveDownloads(), (std::vector<std::string>{"mirror2", "mirror3"}));
  ExpectDownloadFailure("Couldn't connect to server [file no exist]");
}

TEST_F(InstallRunCasesTest, AnEmptyBodyOnEveryMirrorLeavesNoArchive) {
  Start(PrimaryMirrorAnswer() +
        ",\"mirror1\":{\"mode\":\"empty\"},\"mirror2\":{\"mode\":\"empty\"},\"mirror3\":{\"mode\":\"empty\"}");
  EXPECT_FALSE(Install::Instance().Run(folders_.productDirectory()));
  ExpectDownloadFailure("download error [file no exist]");
}

// The user leaving between two version queries: no further query, no download, and the
// end report says why the run ended.
TEST_F(InstallRunCasesTest, LeavingDuringTheVersionRetriesEndsTheRunAtOnce) {
  Start(VersionAnswer("<html>502 Bad Gateway</html>"));
  fixed_wait::ReplaceWaiter([](Reason reason, DWORD) {
    if (reason == Reason::VersionRetry) Install::Instance().RequestCancel();
  });

  EXPECT_FALSE(Install::Instance().Run(folders_.productDirectory()));

  EXPECT_EQ(services_->RequestsTo("version").size(), 1u);
  EXPECT_TRUE(ArchiveDownloads().empty());
  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
  EXPECT_EQ(InstallEndBody(*services_), EndReport("1", "cancelled by user"));
}

// With the limits made small, an endless first mirror is refused within seconds, and the
// second one's archive, the current release, is installed.
TEST_F(InstallRunCasesTest, AHostileFirstMirrorGivesWayToTheSecond) {
  const SmallInstallLimits limits;
  Start(PrimaryMirrorAnswer() + ",\"mirror1\":{\"mode\":\"endless\"}", testing_support::DemoArchive());
  EXPECT_TRUE(Install::Instance().Run(folders_.productDirectory()));

  EXPECT_EQ(ArchiveDownloads(), (std::vector<std::string>{"mirror1", "mirror2"}));
  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, 3, 4, 5, 10}));
  EXPECT_EQ(InstallEndBody(*services_), EndReport("0", "success"));
  EXPECT_TRUE(std::filesystem::exists(
      folders_.Host(folders_.productDirectory() + "\\" + product::kMainExecutableName)));
}

TEST_F(InstallRunCasesTest, AllMirrorsHostileEndTheRunWithoutAnArchiveLeft) {
  const SmallInstallLimits limits;
  Start(PrimaryMirrorAnswer() +
        ",\"mirror1\":{\"mode\":\"headers_then_silent\"},\"mirror2\":{\"mode\":\"endless\"},"
        "\"mirror3\":{\"mode\":\"trickle\",\"byte_delay\":1}");
  EXPECT_FALSE(Install::Instance().Run(folders_.productDirectory()));

  EXPECT_EQ(ArchiveDownloads(), (std::vector<std::string>{"mirror1", "mirror2", "mirror3"}));
  ExpectDownloadFailure("mirror stalled");
  EXPECT_EQ(Install::Instance().archivePath(), folders_.archivePath());
}

}  // namespace
