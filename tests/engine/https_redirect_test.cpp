// The report service redirecting a request over TLS, for a request and a download into the
// stand-in's prefix.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/file_download.h"
#include "engine/http_request.h"
#include "product/product_constants.h"
#include "shared_services.h"
#include "short_post.h"
#include "support/local_services.h"
#include "support/recorded_waits.h"
#include "support/temp_prefix.h"
#include "transfer_cases.h"

namespace {

using engine::ResponseBuffer;
using engine::TransferResult;
using testing_support::JsonString;

using HttpsRedirectTest = SharedServicesTest;

// The report service answers with a redirect: over TLS it may lead to TLS only, so a
// report body never goes out in clear, whichever transfer asks.
TEST_F(HttpsRedirectTest, AnHttpsRequestIsNeverRedirectedToHttp) {
  const testing_support::TempPrefix prefix;
  const testing_support::RecordedWaits waits;
  const std::vector<HttpsRedirectCase> cases = HttpsRedirectCases();
  for (const auto& c : cases) {
    services_->SetBehaviour("{\"report\":{\"mode\":\"redirect\",\"status\":" + std::to_string(c.status) +
                            ",\"location\":" + JsonString(c.location) + "}}");
    const std::size_t versionRequests = services_->RequestsTo("version").size();
    ResponseBuffer response;
    EXPECT_EQ(Post(endpoints::kInstallEndUrl, response), c.followed ? TransferResult::kOk : TransferResult::kUnsupportedProtocol) << c.name;
    EXPECT_EQ(Collected(response).find("download guide") != std::string::npos, c.followed) << c.name;
    std::string errorText = "download error";
    EXPECT_EQ(engine::DownloadToFile(endpoints::kInstallEndUrl.c_str(), "C:\\users\\Public\\page.html", errorText),
              c.followed ? 0 : -1)
        << c.name;
    EXPECT_EQ(errorText, c.downloadErrorText) << c.name;
    EXPECT_EQ(services_->RequestsTo("version").size(), versionRequests) << c.name << ": nothing reached plain HTTP";
  }
}

}  // namespace
