// The download cases that need Linux: a port whose accept queue is full (Windows refuses a
// connection to a full queue, where Linux leaves it waiting), a volume of a chosen size
// (tmpfs), and the stand-in's prefix; download_behaviour_test.cpp has the rest.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/file_download.h"
#include "product/product_constants.h"
#include "shared_services.h"
#include "small_limits.h"
#include "support/local_services.h"
#include "support/recorded_waits.h"
#include "support/temp_prefix.h"
#include "transfer_cases.h"

using engine::DownloadToFile;

namespace {

using testing_support::LocalServices;
using testing_support::TempDirectory;
using testing_support::TempPrefix;
using Clock = std::chrono::steady_clock;

// A loopback port whose accept queue is full: a new connection is never made.
class FullBacklog {
 public:
  FullBacklog() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    listen(listener_, 0);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    for (int& filler : fillers_) {
      filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      connect(filler, reinterpret_cast<sockaddr*>(&address), length);
    }
    pollfd first{fillers_[0], POLLOUT, 0};
    poll(&first, 1, 1000);
  }
  ~FullBacklog() {
    for (int filler : fillers_) close(filler);
    close(listener_);
  }
  FullBacklog(const FullBacklog&) = delete;
  FullBacklog& operator=(const FullBacklog&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/products/ovelstra.zip"; }

 private:
  int listener_ = -1;
  int fillers_[3] = {-1, -1, -1};
  int port_ = 0;
};

// A tmpfs of the given size over a fresh folder for the length of a test; mounting needs root.
class SmallVolume {
 public:
  explicit SmallVolume(std::uint64_t bytes) {
    const std::string options = "size=" + std::to_string(bytes);
    if (geteuid() != 0) {
      problem_ = "not root";
    } else if (mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
      problem_ = std::string("mount failed: ") + std::strerror(errno);
    }
  }
  ~SmallVolume() {
    if (problem_.empty()) umount2(folder_.path().c_str(), MNT_DETACH);
  }
  SmallVolume(const SmallVolume&) = delete;
  SmallVolume& operator=(const SmallVolume&) = delete;

  // Empty once the volume is mounted.
  const std::string& problem() const { return problem_; }
  const std::string& path() const { return folder_.path(); }

 private:
  TempDirectory folder_;
  std::string problem_;
};

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class DownloadTest : public SharedServicesTest {
 protected:
  static void SetUpTestSuite() {
    SharedServicesTest::SetUpTestSuite();
    std::ofstream(services_->filesDirectory() + "/ovelstra.zip", std::ios::binary) << Archive();
  }
  static const std::string& Archive() {
    return CaseArchive();
  }

  TempPrefix prefix_;
  testing_support::RecordedWaits waits_;
  const std::string& archive_ = Archive();
  const std::string target_ = "C:\\users\\Public\\ovelstra.zip";
};

// With the limits made small, every hostile mirror ends as a transport failure within
// seconds, with a clear text and no file left; a body exactly at the size limit completes.
// An error status is a failure too: no error page is ever saved as the archive.
TEST_F(DownloadTest, EndsAsTheServerAnswers) {
  const SmallInstallLimits limits;
  const FullBacklog fullBacklog;
  std::vector<DownloadCase> cases = DownloadCases(Archive().size());
  cases.push_back({"connect time-out", "{}", fullBacklog.Url(), -1, "Timeout was reached", Saved::kNothing, 0});
  const std::string host = prefix_.Host(target_);
  for (const auto& c : cases) {
    std::filesystem::remove(host);
    services_->SetBehaviour("{\"mirror1\":" + c.mirror1 + "}");
    const std::size_t requestsBefore = services_->RequestsTo("mirror1").size();
    const std::size_t waitsBefore = waits_.Count(fixed_wait::Reason::AfterDownload);
    std::string errorText = "download error";
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(DownloadToFile(c.url.c_str(), target_.c_str(), errorText), c.result) << c.name;
    std::printf("[ duration ] %s: %.1f s\n", c.name, SecondsSince(start));
    EXPECT_EQ(errorText, c.errorText) << c.name;
    EXPECT_EQ(services_->RequestsTo("mirror1").size() - requestsBefore, c.mirror1Requests) << c.name;
    EXPECT_EQ(waits_.Count(fixed_wait::Reason::AfterDownload) - waitsBefore, 1u) << c.name << ": one wait, either way";
    ExpectSaved(c, host);
  }
}

TEST_F(DownloadTest, StopsBeforeTheVolumeFallsBelowTheReserve) {
  // 4 MiB above the reserve: room for the archive, less than the largest archive allowed.
  const SmallVolume volume(8u << 20);
  if (!volume.problem().empty()) GTEST_SKIP() << "needs an 8 MiB tmpfs (root): " << volume.problem();
  const SmallInstallLimits limits(4u << 20);
  const std::string target = "Z:" + volume.path() + "/ovelstra.zip";
  const std::string host = volume.path() + "/ovelstra.zip";
  std::string errorText = "download error";

  ASSERT_EQ(DownloadToFile(endpoints::PrimaryMirrorUrl().c_str(), target.c_str(), errorText), 0) << errorText;
  EXPECT_TRUE(ReadFileBytes(host) == archive_) << "3 MiB fit above the reserve";

  std::filesystem::remove(host);
  services_->SetBehaviour("{\"mirror1\":{\"mode\":\"endless\"}}");
  EXPECT_EQ(DownloadToFile(endpoints::PrimaryMirrorUrl().c_str(), target.c_str(), errorText), -1);
  EXPECT_EQ(errorText, "not enough disk space");
  EXPECT_FALSE(std::filesystem::exists(host));
}

}  // namespace
