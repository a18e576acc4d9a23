// Install runs against the stand-in's prefix with archives made and signed by the host's
// tools, or with services that refuse connections from their start; install_run_cases_test.cpp
// has the runs that end before an archive is checked.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/install.h"
#include "install_end_report.h"
#include "product/product_constants.h"
#include "small_limits.h"
#include "support/archive_signing.h"
#include "support/local_services.h"
#include "support/recorded_waits.h"
#include "support/temp_prefix.h"
#include "win32/prefix.h"

using engine::Install;
using engine::InstallStatus;

namespace {

using testing_support::JsonString;
using testing_support::LocalServices;
using testing_support::RecordedRequest;
using testing_support::RecordedWaits;
using testing_support::SignWithLocalKey;
using testing_support::TempDirectory;
using testing_support::TempPrefix;
namespace fs = std::filesystem;

constexpr char kProductDirectory[] = "C:\\Apps\\Ovelstra";
constexpr char kArchivePath[] = "/products/ovelstra.zip";

std::string VersionAnswer(const std::string& body) {
  return "\"version\":{\"mode\":\"answer\",\"body\":" + JsonString(body) + "}";
}

// The run tests go as far as the archive reaches: a signed archive without the main
// executable, which every mirror serves and the run refuses, so every run that gets hold
// of it ends in the download failure after the third mirror, unless a test asks for the
// executable in it (the system steps stay empty).
class InstallRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(prefix_.Host("C:\\Apps"));
    Install::Instance().SetStatusCallback([this](InstallStatus status) {
      statuses_.push_back(static_cast<int>(status));
      if (status == InstallStatus::Downloading) versionQueriesBeforeStatus2_ = services_->RequestsTo("version").size();
    });
    Install::Instance().SetProgressCallback([this](int value, const std::string&) { progress_.push_back(value); });
  }
  void TearDown() override {
    Install::Instance().SetStatusCallback(nullptr);
    Install::Instance().SetProgressCallback(nullptr);
  }

  void Start(const std::string& behaviour, bool withMainExecutable = false) {
    services_.emplace("{" + behaviour + "}");
    ASSERT_TRUE(services_->ready());
    MakeSignedArchive(services_->filesDirectory(), withMainExecutable);
  }

  static void MakeSignedArchive(const std::string& folder, bool withMainExecutable) {
    TempDirectory content;
    std::ofstream(content.path() + "/readme.txt") << "Ovelstra demo archive without its executable\n";
    if (withMainExecutable) std::ofstream(content.path() + "/" + product::kMainExecutableName) << "MZ";
    const std::string archive = folder + "/ovelstra.zip";
    const std::string commands = "cd '" + content.path() + "' && zip -q '" + archive + "' *";
    EXPECT_EQ(std::system(commands.c_str()), 0);
    EXPECT_TRUE(SignWithLocalKey(archive));
  }

  // The mirrors asked for the archive itself, in order.
  std::vector<std::string> ArchiveDownloads() const {
    std::vector<std::string> mirrors;
    for (const RecordedRequest& request : services_->Requests()) {
      if (request.endpoint.starts_with("mirror") && request.path == kArchivePath) mirrors.push_back(request.endpoint);
    }
    return mirrors;
  }

  // The last report's body, elapsed time and error code masked.
  std::string InstallEndBody() const {
    return ::InstallEndBody(*services_);
  }

  void ExpectRefusedByEveryMirror() const {
    EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
    EXPECT_EQ(InstallEndBody(),
              "soft=ovelstra&status=1&tm=N&system=win&error=archive refused: no Ovelstra.exe at the top&lang=en");
    EXPECT_FALSE(fs::exists(prefix_.Host(Install::Instance().archivePath())));
  }

  TempPrefix prefix_;
  RecordedWaits waits_;
  std::optional<LocalServices> services_;
  std::vector<int> statuses_;
  std::vector<int> progress_;
  std::size_t versionQueriesBeforeStatus2_ = 0;
};

TEST_F(InstallRunTest, FiveFailedVersionQueriesThenThePrimaryMirror) {
  Start(VersionAnswer("<html>502 Bad Gateway</html>"));
  EXPECT_FALSE(Install::Instance().Run(kProductDirectory));

  EXPECT_EQ(versionQueriesBeforeStatus2_, 5u);
  EXPECT_EQ(ArchiveDownloads(), (std::vector<std::string>{"mirror1", "mirror2", "mirror3"}));
  // A wait after each failed query, the last one too, and one after each download.
  using fixed_wait::Reason;
  EXPECT_EQ(waits_.reasons(),
            (std::vector<Reason>{Reason::VersionRetry, Reason::VersionRetry, Reason::VersionRetry, Reason::VersionRetry,
                                 Reason::VersionRetry, Reason::AfterDownload, Reason::AfterDownload,
                                 Reason::AfterDownload}));
  ExpectRefusedByEveryMirror();
  const auto reports = services_->RequestsTo("report");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].path, "/install_start");
  EXPECT_EQ(reports[0].body, "soft=ovelstra&system=win&lang=en");
  EXPECT_EQ(reports[1].path, "/install_end");
  EXPECT_EQ(Install::Instance().archivePath(),
            "C:\\users\\" + win32::PrefixUserName() + "\\AppData\\Local\\Temp\\ovelstra.zip");
  ASSERT_FALSE(progress_.empty());
  EXPECT_GE(progress_.front(), 5);
  EXPECT_EQ(progress_.back(), 85);
}

TEST_F(InstallRunTest, AnAnswerWithoutUrlFallsOverToTheSecondAndThirdMirrors) {
  Start(VersionAnswer("{\"code\":0,\"msg\":\"ok\"}") + ",\"mirror2\":{\"mode\":\"reset\"}");
  EXPECT_FALSE(Install::Instance().Run(kProductDirectory));

  EXPECT_EQ(services_->RequestsTo("version").size(), 1u);
  EXPECT_EQ(ArchiveDownloads(), (std::vector<std::string>{"mirror2", "mirror3"}));
  // The answer's empty URL, the second and the third mirror: each attempt ends with a wait.
  EXPECT_EQ(waits_.Count(fixed_wait::Reason::VersionRetry), 0u);
  EXPECT_EQ(waits_.Count(fixed_wait::Reason::AfterDownload), 3u);
  ExpectRefusedByEveryMirror();
}

// An error page is no archive: the next mirror is tried, and the last one's status is reported.
TEST_F(InstallRunTest, AnErrorPageMovesOnToTheNextMirror) {
  Start(VersionAnswer("{\"code\":0,\"durl\":\"" + endpoints::kPrimaryMirrorUrl + "\"}") +
        ",\"mirror1\":{\"mode\":\"not_found\"}");
  EXPECT_FALSE(Install::Instance().Run(kProductDirectory));
  EXPECT_EQ(ArchiveDownloads(), (std::vector<std::string>{"mirror1", "mirror2", "mirror3"}));
  ExpectRefusedByEveryMirror();

  statuses_.clear();
  services_.reset();
  Start(VersionAnswer("{\"code\":0,\"durl\":\"" + endpoints::kPrimaryMirrorUrl + "\"}") +
        ",\"mirror1\":{\"mode\":\"not_found\"},\"mirror2\":{\"mode\":\"not_found\"},"
        "\"mirror3\":{\"mode\":\"answer\",\"status\":503}");
  EXPECT_FALSE(Install::Instance().Run(kProductDirectory));
  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
  EXPECT_EQ(InstallEndBody(), "soft=ovelstra&status=1&tm=N&system=win&error=HTTP error 503&lang=en");
  EXPECT_FALSE(fs::exists(prefix_.Host(Install::Instance().archivePath())));
}

TEST_F(InstallRunTest, UnreachableServicesEndInTheDownloadFailure) {
  Start("\"version\":{\"mode\":\"refused\"},\"mirror1\":{\"mode\":\"refused\"},\"mirror2\":{\"mode\":\"refused\"},"
        "\"mirror3\":{\"mode\":\"refused\"}");
  EXPECT_FALSE(Install::Instance().Run(kProductDirectory));

  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
  EXPECT_EQ(InstallEndBody(), "soft=ovelstra&status=1&tm=N&system=win&error=Couldn't connect to server&lang=en");
}

// A refused first mirror, then empty bodies: the first failure's text is kept.
TEST_F(InstallRunTest, ARefusedMirrorThenEmptyBodiesLeaveNoArchive) {
  Start(VersionAnswer("{\"code\":0,\"durl\":\"" + endpoints::kPrimaryMirrorUrl + "\"}") +
        ",\"mirror1\":{\"mode\":\"refused\"},\"mirror2\":{\"mode\":\"empty\"},\"mirror3\":{\"mode\":\"empty\"}");
  EXPECT_FALSE(Install::Instance().Run(kProductDirectory));
  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
  EXPECT_EQ(InstallEndBody(),
            "soft=ovelstra&status=1&tm=N&system=win&error=Couldn't connect to server [file no exist]&lang=en");
}

// Inside the run's own folder, which goes with the archive; the product is not touched.
TEST_F(InstallRunTest, WithoutATemporaryDirectoryTheArchiveWaitsInTheProductDirectory) {
  const char* user = std::getenv("USER");
  const std::string previousUser = user ? user : "";
  setenv("USER", std::string(240, 'u').c_str(), 1);
  const std::string product = prefix_.Host(kProductDirectory);
  fs::create_directories(product + "/sub");
  for (const char* file : {"set.ini", "old.txt", "sub/old.dll"}) std::ofstream(product + "/" + file) << "x";
  Start(VersionAnswer("{\"code\":0,\"durl\":\"" + endpoints::kPrimaryMirrorUrl + "\"}"));

  EXPECT_FALSE(Install::Instance().Run(kProductDirectory));

  EXPECT_EQ(Install::Instance().archivePath(), std::string(kProductDirectory) + "\\.install-backup\\ovelstra.zip");
  ExpectRefusedByEveryMirror();
  for (const char* file : {"set.ini", "old.txt", "sub/old.dll"}) EXPECT_TRUE(fs::exists(product + "/" + file)) << file;
  EXPECT_FALSE(fs::exists(product + "/.install-backup"));
  if (user) {
    setenv("USER", previousUser.c_str(), 1);
  } else {
    unsetenv("USER");
  }
}

TEST_F(InstallRunTest, AHostileFirstMirrorGivesWayToTheSecond) {
  const SmallInstallLimits limits;
  Start(VersionAnswer("{\"code\":0,\"durl\":\"" + endpoints::kPrimaryMirrorUrl + "\"}") +
            ",\"mirror1\":{\"mode\":\"endless\"}",
        true);
  EXPECT_TRUE(Install::Instance().Run(kProductDirectory));

  EXPECT_EQ(ArchiveDownloads(), (std::vector<std::string>{"mirror1", "mirror2"}));
  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, 3, 4, 5, 10}));
  EXPECT_EQ(InstallEndBody(), "soft=ovelstra&status=0&tm=N&system=win&error=success&lang=en");
}

TEST_F(InstallRunTest, AllMirrorsHostileEndTheRunWithoutAnArchiveLeft) {
  const SmallInstallLimits limits;
  Start(VersionAnswer("{\"code\":0,\"durl\":\"" + endpoints::kPrimaryMirrorUrl + "\"}") +
        ",\"mirror1\":{\"mode\":\"headers_then_silent\"},\"mirror2\":{\"mode\":\"endless\"},"
        "\"mirror3\":{\"mode\":\"trickle\",\"byte_delay\":1}");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Install::Instance().Run(kProductDirectory));
  std::printf("[ duration ] run with three hostile mirrors: %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

  EXPECT_EQ(ArchiveDownloads(), (std::vector<std::string>{"mirror1", "mirror2", "mirror3"}));
  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, -2}));
  EXPECT_EQ(InstallEndBody(), "soft=ovelstra&status=1&tm=N&system=win&error=mirror stalled&lang=en");
  EXPECT_FALSE(fs::exists(prefix_.Host(Install::Instance().archivePath())));
}

}  // namespace
