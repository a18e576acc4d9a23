#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/http_request.h"
#include "product/product_constants.h"
#include "shared_services.h"
#include "small_limits.h"
#include "support/local_services.h"

using engine::PerformRequest;
using engine::ResponseBuffer;
using engine::HttpRequest;

namespace {

using testing_support::JsonString;
using testing_support::LocalServices;

std::string Collected(const ResponseBuffer& response) {
  return response.data ? std::string(response.data.get(), static_cast<std::size_t>(response.size)) : std::string();
}

CURLcode Post(const std::string& url, ResponseBuffer& response, int timeout = 10) {
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.response = &response;
  request.body = "a=1";
  request.bodyLength = 3;
  request.timeout = timeout;
  return PerformRequest(request);
}

class RequestTest : public SharedServicesTest {
 protected:
  // The version endpoint answers with the given parts, sent one by one.
  void AnswerInParts(const std::vector<std::string>& parts) {
    std::string list;
    for (const std::string& part : parts) list += (list.empty() ? "" : ",") + JsonString(part);
    services_->SetBehaviour("{\"version\":{\"mode\":\"answer\",\"part_delay\":0.1,\"parts\":[" + list + "]}}");
  }
};

TEST_F(RequestTest, CollectsAResponseOfExactlyTheCapacity) {
  const std::string body = std::string(100000, 'a') + std::string(2400, 'b');
  AnswerInParts({body.substr(0, 100000), body.substr(100000)});
  ResponseBuffer response;
  EXPECT_EQ(Post(endpoints::kVersionServiceUrl, response), CURLE_OK);
  EXPECT_EQ(response.size, 102400);
  EXPECT_TRUE(Collected(response) == body);
}

TEST_F(RequestTest, KeepsOnlyAPrefixOnceAChunkDidNotFit) {
  const std::string body = std::string(100000, 'a') + std::string(5000, 'b') + "{\"code\":0,\"durl\":\"http://elsewhere\"}";
  AnswerInParts({body.substr(0, 100000), body.substr(100000, 5000), body.substr(105000)});
  ResponseBuffer response;
  EXPECT_EQ(Post(endpoints::kVersionServiceUrl, response), CURLE_OK);
  EXPECT_GE(response.size, 100000);
  EXPECT_LE(response.size, 102400);
  EXPECT_TRUE(Collected(response) == body.substr(0, static_cast<std::size_t>(response.size)));
}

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
    request.url = endpoints::kVersionServiceUrl;
    request.response = &response;
    request.extraHeaders = {"", "X-Probe: 1"};
    request.body = "a=1&b=2";
    request.bodyLength = 7;
    EXPECT_EQ(PerformRequest(request), CURLE_OK) << c.method;
    const auto recorded = services_->RequestsTo("version").back();
    EXPECT_EQ(recorded.method, c.sent) << c.method;
    EXPECT_EQ(recorded.body, c.body) << c.method;
    EXPECT_NE(recorded.headers.find("X-Probe: 1\r\n"), std::string::npos) << c.method;
  }
}

TEST_F(RequestTest, EndsOnTimeOutAndOnARedirectLoop) {
  services_->SetBehaviour("{\"version\":{\"mode\":\"silent\"}}");
  ResponseBuffer silent;
  EXPECT_EQ(Post(endpoints::kVersionServiceUrl, silent, 1), CURLE_OPERATION_TIMEDOUT);
  EXPECT_EQ(silent.size, 0);

  services_->SetBehaviour("{\"version\":{\"mode\":\"redirect_loop\"}}");
  const std::size_t before = services_->RequestsTo("version").size();
  ResponseBuffer looping;
  EXPECT_EQ(Post(endpoints::kVersionServiceUrl, looping), CURLE_TOO_MANY_REDIRECTS);
  EXPECT_EQ(services_->RequestsTo("version").size() - before, 11u);
}

TEST_F(RequestTest, AStalledRequestEndsWithoutATimeOutOfItsOwn) {
  const SmallInstallLimits limits;
  std::ofstream(services_->filesDirectory() + "/ovelstra.zip") << "announced, never sent";
  for (const char* mode : {"silent", "headers_then_silent"}) {
    services_->SetBehaviour(std::string("{\"mirror1\":{\"mode\":\"") + mode + "\"}}");
    ResponseBuffer response;
    HttpRequest request;
    request.method = "GET";
    request.url = endpoints::kPrimaryMirrorUrl;
    request.response = &response;
    EXPECT_EQ(PerformRequest(request), CURLE_OPERATION_TIMEDOUT) << mode;
    EXPECT_EQ(response.size, 0) << mode;
  }
}

TEST_F(RequestTest, VerifiesTheReportServiceWithTheBuildsTrustAnchor) {
  ResponseBuffer response;
  HttpRequest request;
  request.method = "GET";
  request.url = endpoints::kDownloadGuideUrl;
  request.response = &response;
  EXPECT_EQ(PerformRequest(request), CURLE_OK);
  EXPECT_NE(Collected(response).find("download guide"), std::string::npos);
}

}  // namespace
