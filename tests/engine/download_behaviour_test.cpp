// How DownloadToFile behaves beyond the table of server behaviours, the same with every
// transport: cancelling, a reset connection, a file that cannot be made, the free-space
// reserve, progress.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "download_target.h"
#include "engine/file_download.h"
#include "engine/free_space.h"
#include "engine/install.h"
#include "product/product_constants.h"
#include "run_cancellation.h"
#include "shared_services.h"
#include "small_limits.h"
#include "support/cancel_from_another_thread.h"
#include "support/recorded_waits.h"
#include "transfer_cases.h"

namespace {

using engine::DownloadToFile;
using engine::Install;
using testing_support::CancelFromAnotherThread;

class DownloadBehaviourTest : public SharedServicesTest {
 protected:
  static void SetUpTestSuite() {
    SharedServicesTest::SetUpTestSuite();
    std::ofstream(services_->filesDirectory() + "/ovelstra.zip", std::ios::binary) << CaseArchive();
  }

  void SetUp() override {
    SharedServicesTest::SetUp();
    Install::Instance().SetProgressCallback([this](int value, const std::string&) { progress_.push_back(value); });
  }
  void TearDown() override { Install::Instance().SetProgressCallback(nullptr); }

  const DownloadTarget target_{"ovelstra.zip"};
  testing_support::RecordedWaits waits_;
  std::vector<int> progress_;
};

// The user leaves while a mirror trickles: the transfer ends without the closing wait.
TEST_F(DownloadBehaviourTest, ACancelEndsTheDownloadAndRemovesThePartialFile) {
  services_->SetBehaviour("{\"mirror1\":{\"mode\":\"trickle\",\"burst\":1000,\"byte_delay\":5}}");
  const CancelFromAnotherThread user([&] { return std::filesystem::exists(target_.host()); });
  std::string errorText = "download error";
  EXPECT_EQ(DownloadToFile(endpoints::PrimaryMirrorUrl().c_str(), target_.path().c_str(), errorText), -1);
  EXPECT_EQ(errorText, engine::kCancelledByUserText);
  EXPECT_FALSE(std::filesystem::exists(target_.host()));
  EXPECT_EQ(waits_.Count(fixed_wait::Reason::AfterDownload), 0u);
}

TEST_F(DownloadBehaviourTest, AConnectionResetMidBodyFails) {
  services_->SetBehaviour("{\"mirror1\":{\"mode\":\"reset\"}}");
  std::string errorText = "download error";
  EXPECT_EQ(DownloadToFile(endpoints::PrimaryMirrorUrl().c_str(), target_.path().c_str(), errorText), -1);
  EXPECT_NE(errorText, "download error");
  EXPECT_FALSE(errorText.empty());
  EXPECT_FALSE(std::filesystem::exists(target_.host())) << "the half written file is removed";
}

TEST_F(DownloadBehaviourTest, AFileThatCannotBeCreatedFails) {
  std::string errorText;
  EXPECT_EQ(DownloadToFile(endpoints::PrimaryMirrorUrl().c_str(), "C:\\missing\\folder\\ovelstra.zip", errorText), -1);
  EXPECT_EQ(errorText, "Failed writing received data to disk/application");
}

// The reserve set a few MiB below what the volume has free, and an endless mirror: the
// download fills those MiB, stops and removes what it wrote. The size limit lies far above
// them, so that others writing on the volume meanwhile cannot end it first.
TEST_F(DownloadBehaviourTest, StopsBeforeTheVolumeFallsBelowTheReserve) {
  constexpr std::uint64_t kRoom = 4u << 20;
  const std::optional<std::uint64_t> freeBytes = engine::FreeBytesOnVolumeOf(target_.path());
  ASSERT_TRUE(freeBytes && *freeBytes > kRoom);
  const SmallInstallLimits limits(*freeBytes - kRoom, 64u << 20);
  services_->SetBehaviour("{\"mirror1\":{\"mode\":\"endless\"}}");
  std::string errorText = "download error";
  EXPECT_EQ(DownloadToFile(endpoints::PrimaryMirrorUrl().c_str(), target_.path().c_str(), errorText), -1);
  EXPECT_EQ(errorText, "not enough disk space");
  EXPECT_FALSE(std::filesystem::exists(target_.host()));
}

TEST_F(DownloadBehaviourTest, ReportsProgressOnlyWhenTheSizeIsAnnounced) {
  std::string errorText;
  ASSERT_EQ(DownloadToFile(endpoints::PrimaryMirrorUrl().c_str(), target_.path().c_str(), errorText), 0);
  ASSERT_FALSE(progress_.empty());
  EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end()));
  EXPECT_GE(progress_.front(), 5);
  EXPECT_EQ(progress_.back(), 85);

  progress_.clear();
  services_->SetBehaviour("{\"mirror1\":{\"mode\":\"chunked\"}}");
  ASSERT_EQ(DownloadToFile(endpoints::PrimaryMirrorUrl().c_str(), target_.path().c_str(), errorText), 0);
  EXPECT_TRUE(progress_.empty());
}

}  // namespace
