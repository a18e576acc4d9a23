// Trust through the engine's transport built with no carried CA, as the release flavour is:
// the machine's Root store decides, so a server whose CA the prefix's Root store holds is
// reached, for a download and for a POST.
#include <string>

#include <gtest/gtest.h>

#include "engine/file_download.h"
#include "engine/http_request.h"
#include "short_post.h"
#include "support/fixture_files.h"
#include "support/local_services.h"
#include "support/temp_directory.h"

namespace {

using engine::TransferResult;
using testing_support::LocalServices;
using testing_support::TempDirectory;

constexpr char kGuidePath[] = "/ovelstra-download-guide-en-win.html";

TEST(SystemStoreTrust, AServerOfACaInTheRootStoreIsReached) {
  LocalServices services;
  ASSERT_TRUE(services.ready());
  const std::string base = std::string("https://") + OVELSTRA_FOREIGN_HOST;
  const TempDirectory folder;
  const std::string target = folder.path() + "\\page.html";
  std::string errorText = "download error";
  EXPECT_EQ(engine::DownloadToFile((base + kGuidePath).c_str(), target.c_str(), errorText), 0) << errorText;
  EXPECT_NE(fixtures::ReadHostFile(target).find("Ovelstra download guide"), std::string::npos);

  const std::string body = "soft=ovelstra&status=0";
  engine::ResponseBuffer response;
  EXPECT_EQ(Post(base + "/install_end", response, 10, body), TransferResult::kOk);
  const auto received = services.RequestsTo("foreign");
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received.back().body, body);
}

}  // namespace
