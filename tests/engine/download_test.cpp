#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "product_constants.h"
#include "file_download.h"
#include "install.h"
#include "shared_services.h"
#include "support/local_services.h"
#include "support/temp_prefix.h"

namespace {

using testing_support::JsonString;
using testing_support::LocalServices;
using testing_support::TempPrefix;

std::string RandomBytes(std::size_t size) {
  std::mt19937 generator(7);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

class DownloadTest : public SharedServicesTest {
 protected:
  static void SetUpTestSuite() {
    SharedServicesTest::SetUpTestSuite();
    std::ofstream(services_->filesDirectory() + "/ovelstra.zip", std::ios::binary) << Archive();
  }
  static const std::string& Archive() {
    static const std::string archive = RandomBytes(3 * 1024 * 1024 + 17);
    return archive;
  }

  void SetUp() override {
    SharedServicesTest::SetUp();
    Install::Instance().SetProgressCallback([this](int value, const std::string&) { progress_.push_back(value); });
  }
  void TearDown() override { Install::Instance().SetProgressCallback(nullptr); }

  TempPrefix prefix_;
  const std::string& archive_ = Archive();
  const std::string target_ = "C:\\users\\Public\\ovelstra.zip";
  std::vector<int> progress_;
};

TEST_F(DownloadTest, EndsAsTheServerAnswers) {
  enum Saved { kArchive, kNotFoundPage, kNothing };
  const struct {
    const char* name;
    std::string mirror1;
    std::string url;
    int result;
    std::string errorText;
    Saved saved;
    std::size_t mirror1Requests;
  } cases[] = {
      {"file", "{\"mode\":\"file\"}", endpoints::kPrimaryMirrorUrl, 0, "download error", kArchive, 1},
      {"no size announced", "{\"mode\":\"chunked\"}", endpoints::kPrimaryMirrorUrl, 0, "download error", kArchive, 1},
      {"redirect", "{\"mode\":\"redirect\",\"location\":" + JsonString(endpoints::kSecondMirrorUrl) + "}",
       endpoints::kPrimaryMirrorUrl, 0, "download error", kArchive, 1},
      {"404 page", "{\"mode\":\"not_found\"}", endpoints::kPrimaryMirrorUrl, 0, "download error", kNotFoundPage, 1},
      {"empty body", "{\"mode\":\"empty\"}", endpoints::kPrimaryMirrorUrl, 0, "download error", kNothing, 1},
      {"redirect loop", "{\"mode\":\"redirect_loop\"}", endpoints::kPrimaryMirrorUrl, -1,
       "Number of redirects hit maximum amount", kNothing, 11},
      {"redirect to ftp", "{\"mode\":\"redirect\",\"location\":\"ftp://127.0.0.1/ovelstra.zip\"}",
       endpoints::kPrimaryMirrorUrl, -1, "Unsupported protocol", kNothing, 1},
      {"refused", "{}", "http://127.0.0.1:1/products/ovelstra.zip", -1, "Couldn't connect to server", kNothing, 0},
      {"empty URL", "{}", "", -1, "URL using bad/illegal format or missing URL", kNothing, 0},
      {"local file URL", "{}", "file:///etc/hostname", -1, "Unsupported protocol", kNothing, 0},
  };
  const std::string host = prefix_.Host(target_);
  for (const auto& c : cases) {
    std::filesystem::remove(host);
    services_->SetBehaviour("{\"mirror1\":" + c.mirror1 + "}");
    const std::size_t requestsBefore = services_->RequestsTo("mirror1").size();
    std::string errorText = "download error";
    EXPECT_EQ(DownloadToFile(c.url.c_str(), target_.c_str(), errorText), c.result) << c.name;
    EXPECT_EQ(errorText, c.errorText) << c.name;
    EXPECT_EQ(services_->RequestsTo("mirror1").size() - requestsBefore, c.mirror1Requests) << c.name;
    switch (c.saved) {
      case kArchive: EXPECT_TRUE(ReadFile(host) == archive_) << c.name; break;
      case kNotFoundPage: EXPECT_NE(ReadFile(host).find("404 Not Found"), std::string::npos) << c.name; break;
      case kNothing: EXPECT_FALSE(std::filesystem::exists(host)) << c.name; break;
    }
  }
}

TEST_F(DownloadTest, AConnectionResetMidBodyFails) {
  services_->SetBehaviour("{\"mirror1\":{\"mode\":\"reset\"}}");
  std::string errorText = "download error";
  EXPECT_EQ(DownloadToFile(endpoints::kPrimaryMirrorUrl.c_str(), target_.c_str(), errorText), -1);
  EXPECT_NE(errorText, "download error");
  EXPECT_FALSE(errorText.empty());
}

TEST_F(DownloadTest, AFileThatCannotBeCreatedFails) {
  std::string errorText;
  EXPECT_EQ(DownloadToFile(endpoints::kPrimaryMirrorUrl.c_str(), "C:\\missing\\folder\\ovelstra.zip", errorText), -1);
  EXPECT_EQ(errorText, "Failed writing received data to disk/application");
}

TEST_F(DownloadTest, ReportsProgressOnlyWhenTheSizeIsAnnounced) {
  std::string errorText;
  ASSERT_EQ(DownloadToFile(endpoints::kPrimaryMirrorUrl.c_str(), target_.c_str(), errorText), 0);
  ASSERT_FALSE(progress_.empty());
  EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end()));
  EXPECT_GE(progress_.front(), 5);
  EXPECT_EQ(progress_.back(), 85);

  progress_.clear();
  services_->SetBehaviour("{\"mirror1\":{\"mode\":\"chunked\"}}");
  ASSERT_EQ(DownloadToFile(endpoints::kPrimaryMirrorUrl.c_str(), target_.c_str(), errorText), 0);
  EXPECT_TRUE(progress_.empty());
}

}  // namespace
