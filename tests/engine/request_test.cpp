/*
 * Drives single transfers against the local services and checks their result code, the bytes
 * collected and what the server recorded. A test first sets how an endpoint behaves, then sends
 * through Post or PerformRequest, then reads the response buffer and the request log. The suite
 * shares one start of the services, so the log grows from test to test: a test that counts
 * requests takes the number beforehand and compares the difference. A cancelled run aborts
 * ordinary requests but lets the install-end report through.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "download_target.h"
#include "engine/file_download.h"
#include "engine/http_request.h"
#include "engine/service_requests.h"
#include "product/product_constants.h"
#include "shared_services.h"
#include "short_post.h"
#include "small_limits.h"
#include "support/cancel_from_another_thread.h"
#include "support/local_services.h"
#include "support/recorded_waits.h"
#include "transfer_cases.h"

using engine::PerformRequest;
using engine::ResponseBuffer;
using engine::HttpRequest;
using engine::TransferResult;

namespace {

using testing_support::CancelFromAnotherThread;
using testing_support::JsonString;
using testing_support::LocalServices;

// Adds scripted answers to the shared services, for tests that depend on how a body is split on
// arrival.
class RequestTest : public SharedServicesTest {
 protected:
  // The version endpoint answers with the given parts, sent one by one.
  void AnswerInParts(const std::vector<std::string>& parts) {
    std::string list;
    // Each part is quoted as JSON by itself; the comma goes before every part but the first, so an
    // empty list stays valid.
    for (const std::string& part : parts) list += (list.empty() ? "" : ",") + JsonString(part);
    services_->SetBehaviour("{\"version\":{\"mode\":\"answer\",\"part_delay\":0.1,\"parts\":[" + list + "]}}");
  }
};

// 100000 and 2400 bytes add up to 102400, the full capacity: a body that just fits is kept whole.
TEST_F(RequestTest, CollectsAResponseOfExactlyTheCapacity) {
  const std::string body = std::string(100000, 'a') + std::string(2400, 'b');
  AnswerInParts({body.substr(0, 100000), body.substr(100000)});
  ResponseBuffer response;
  EXPECT_EQ(Post(endpoints::VersionServiceUrl(), response), TransferResult::kOk);
  EXPECT_EQ(response.size, 102400);
  EXPECT_TRUE(Collected(response) == body);
}

// The first 100000 bytes leave room for 2400, so the next 5000 do not fit whole. The JSON at the
// end is short enough for that room: a buffer that merely skipped the oversized chunk would append
// it and show a code and URL out of place. Once something was dropped, nothing later may be added.
TEST_F(RequestTest, KeepsOnlyAPrefixOnceAChunkDidNotFit) {
  const std::string body = std::string(100000, 'a') + std::string(5000, 'b') + "{\"code\":0,\"durl\":\"http://elsewhere\"}";
  AnswerInParts({body.substr(0, 100000), body.substr(100000, 5000), body.substr(105000)});
  ResponseBuffer response;
  EXPECT_EQ(Post(endpoints::VersionServiceUrl(), response), TransferResult::kOk);
  // A range, because the transfer may split the parts differently: how much of the 5000 bytes
  // arrived in chunks that still fitted is not fixed.
  EXPECT_GE(response.size, 100000);
  EXPECT_LE(response.size, 102400);
  EXPECT_TRUE(Collected(response) == body.substr(0, static_cast<std::size_t>(response.size)));
}

// The method counts as POST in all capitals or all small letters; the mixed "Post" goes out as a
// GET without a body.
TEST_F(RequestTest, SendsTheBodyOnlyForPostAndAddsNonEmptyHeaders) {
  const struct {
    const char* method;
    const char* sent;
    const char* body;
  } cases[] = {{"POST", "POST", "a=1&b=2"}, {"post", "POST", "a=1&b=2"}, {"GET", "GET", ""}, {"Post", "GET", ""}};
  for (const auto& c : cases) {
    ResponseBuffer response;
    HttpRequest request;
    request.method = c.method;
    request.url = endpoints::VersionServiceUrl();
    request.response = &response;
    // The empty entry comes first, to show that it does not keep the header after it from being
    // sent.
    request.extraHeaders = {"", "X-Probe: 1"};
    request.body = "a=1&b=2";
    // The length of a=1&b=2, set for the GET cases too, so that their empty recorded body shows it
    // was left out.
    request.bodyLength = 7;
    EXPECT_EQ(PerformRequest(request), TransferResult::kOk) << c.method;
    const auto recorded = services_->RequestsTo("version").back();
    EXPECT_EQ(recorded.method, c.sent) << c.method;
    EXPECT_EQ(recorded.body, c.body) << c.method;
    EXPECT_NE(recorded.headers.find("X-Probe: 1\r\n"), std::string::npos) << c.method;
  }
}

TEST_F(RequestTest, EndsOnTimeOutAnEmptyReplyAndARedirectLoop) {
  services_->SetBehaviour("{\"version\":{\"mode\":\"silent\"}}");
  ResponseBuffer silent;
  // One second in place of Post's default of ten, as this test has to sit the time-out out.
  EXPECT_EQ(Post(endpoints::VersionServiceUrl(), silent, 1), TransferResult::kTimedOut);
  EXPECT_EQ(silent.size, 0);

  services_->SetBehaviour("{\"version\":{\"mode\":\"hang_up\"}}");
  ResponseBuffer nothing;
  EXPECT_EQ(Post(endpoints::VersionServiceUrl(), nothing), TransferResult::kGotNothing);
  EXPECT_EQ(nothing.size, 0);

  services_->SetBehaviour("{\"version\":{\"mode\":\"redirect_loop\"}}");
  const std::size_t before = services_->RequestsTo("version").size();
  ResponseBuffer looping;
  EXPECT_EQ(Post(endpoints::VersionServiceUrl(), looping), TransferResult::kTooManyRedirects);
  // The first request and ten followed redirects; the next redirect ends the transfer.
  EXPECT_EQ(services_->RequestsTo("version").size() - before, 11u);
}

// No timeout is set on the request, so the small limits must end it. They apply while the limits
// object lives, which has to span both modes.
TEST_F(RequestTest, AStalledRequestEndsWithoutATimeOutOfItsOwn) {
  const SmallInstallLimits limits;
  // Gives the mirror a file whose headers it can announce before it falls silent.
  std::ofstream(services_->filesDirectory() + "/ovelstra.zip") << "announced, never sent";
  for (const char* mode : {"silent", "headers_then_silent"}) {
    services_->SetBehaviour(std::string("{\"mirror1\":{\"mode\":\"") + mode + "\"}}");
    ResponseBuffer response;
    HttpRequest request;
    request.method = "GET";
    request.url = endpoints::PrimaryMirrorUrl();
    request.response = &response;
    EXPECT_EQ(PerformRequest(request), TransferResult::kTimedOut) << mode;
    EXPECT_EQ(response.size, 0) << mode;
  }
}

// A certificate that failed the check would end the transfer with another result than kOk, before
// any page text was collected.
TEST_F(RequestTest, VerifiesTheReportServiceWithTheBuildsTrustAnchor) {
  ResponseBuffer response;
  HttpRequest request;
  request.method = "GET";
  request.url = endpoints::DownloadGuideUrl();
  request.response = &response;
  EXPECT_EQ(PerformRequest(request), TransferResult::kOk);
  EXPECT_NE(Collected(response).find("download guide"), std::string::npos);
}

// The report service answers with a redirect: over TLS it may lead to TLS only, so a
// report body never goes out in clear, whichever transfer asks.
TEST_F(RequestTest, AnHttpsRequestIsNeverRedirectedToHttp) {
  // One target file serves all the cases, as only the result and the error text are checked, not
  // the contents.
  const DownloadTarget page("page.html");
  const testing_support::RecordedWaits waits;
  const std::vector<HttpsRedirectCase> cases = HttpsRedirectCases();
  for (const auto& c : cases) {
    services_->SetBehaviour("{\"report\":{\"mode\":\"redirect\",\"status\":" + std::to_string(c.status) +
                            ",\"location\":" + JsonString(c.location) + "}}");
    // Taken anew for each case; a redirect followed to the plain version service would raise it.
    const std::size_t versionRequests = services_->RequestsTo("version").size();
    ResponseBuffer response;
    EXPECT_EQ(Post(endpoints::InstallEndUrl(), response), c.followed ? TransferResult::kOk : TransferResult::kUnsupportedProtocol) << c.name;
    EXPECT_EQ(Collected(response).find("download guide") != std::string::npos, c.followed) << c.name;
    // Starts from a general text that the download may replace; the case says what must stand
    // there afterwards.
    std::string errorText = "download error";
    EXPECT_EQ(engine::DownloadToFile(endpoints::InstallEndUrl().c_str(), page.path().c_str(), errorText),
              c.followed ? 0 : -1)
        << c.name;
    EXPECT_EQ(errorText, c.downloadErrorText) << c.name;
    EXPECT_EQ(services_->RequestsTo("version").size(), versionRequests) << c.name << ": nothing reached plain HTTP";
  }
}

// The user leaves while the version service keeps silent: the request ends at once
// rather than at its time-out; the install-end report still goes out.
TEST_F(RequestTest, ACancelEndsARequestButNotTheInstallEndReport) {
  services_->SetBehaviour("{\"version\":{\"mode\":\"silent\"}}");
  const std::size_t before = services_->RequestsTo("version").size();
  // The cancel waits until the service has logged the new request, so it hits a transfer under way
  // and not one yet to start.
  const CancelFromAnotherThread user([&] { return services_->RequestsTo("version").size() > before; });
  ResponseBuffer response;
  EXPECT_EQ(Post(endpoints::VersionServiceUrl(), response), TransferResult::kAborted);
  // The checks below mean something only while the run still counts as cancelled, hence the
  // assertion that stops the test.
  ASSERT_TRUE(engine::RunCancelled());

  std::string url = "unchanged";
  // A cancelled query gives the same 1 as a failed one, so a caller has to ask RunCancelled to
  // tell them apart.
  EXPECT_EQ(engine::QueryDownloadUrl(url), 1);
  EXPECT_EQ(engine::ReportInstallEnd(1, engine::kCancelledByUserText, 3, "win"), 0);
  EXPECT_EQ(services_->RequestsTo("report").back().body,
            "soft=ovelstra&status=1&tm=3&system=win&error=cancelled by user&lang=en");
}

}  // namespace
