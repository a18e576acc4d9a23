// Trust through the engine's transport on Windows, where the build carries its CA: a server
// whose CA the machine's Root store holds, but which the build does not carry, is refused
// with libcurl's text, and no byte of a request body reaches it. (Under Wine the request
// line and headers may still go out: closing the request in WinHTTP's callback does not stop
// them there as it does on Windows.)
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/file_download.h"
#include "engine/http_request.h"
#include "short_post.h"
#include "support/local_services.h"
#include "support/temp_directory.h"

namespace {

using engine::TransferResult;
using testing_support::LocalServices;
using testing_support::TempDirectory;

constexpr char kRefusedText[] = "SSL peer certificate or SSH remote key was not OK";
const std::string kForeignBase = std::string("https://") + OVELSTRA_FOREIGN_HOST;

TEST(ForeignCa, ADownloadFromAServerOnlyTheRootStoreTrustsIsRefused) {
  LocalServices services;
  ASSERT_TRUE(services.ready());
  const TempDirectory folder;
  const std::string target = folder.path() + "\\page.html";
  std::string errorText = "download error";
  EXPECT_EQ(engine::DownloadToFile((kForeignBase + "/ovelstra-download-guide-en-win.html").c_str(), target.c_str(),
                                   errorText),
            -1);
  EXPECT_EQ(errorText, kRefusedText);
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(ForeignCa, APostToAServerOnlyTheRootStoreTrustsSendsNothing) {
  LocalServices services;
  ASSERT_TRUE(services.ready());
  const std::string body = "soft=ovelstra&status=1&error=private";
  engine::ResponseBuffer response;
  EXPECT_EQ(Post(kForeignBase + "/install_end", response, 10, body), TransferResult::kPeerCertificate);
  EXPECT_EQ(response.size, 0);
  for (const auto& received : services.RequestsTo("foreign")) EXPECT_EQ(received.body, "") << received.path;
}

}  // namespace
