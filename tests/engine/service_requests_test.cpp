/*
 * Checks the version query and the install reports from both ends: the result the caller gets, and
 * the method, path, headers and body the service recorded. An answer succeeds only when the text
 * cut out as its code is exactly 0. The services are shared by the suite, so their request log
 * also holds what earlier tests sent.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/service_requests.h"
#include "shared_services.h"
#include "support/local_services.h"

using engine::QueryDownloadUrl;
using engine::ReportInstallStart;
using engine::ReportInstallEnd;

namespace {

using testing_support::JsonString;
using testing_support::LocalServices;

// With the line end included, a header value that went on after the type would not match.
constexpr char kFormType[] = "Content-Type: application/x-www-form-urlencoded\r\n";

class ServiceRequestsTest : public SharedServicesTest {
 protected:
  void Answer(const char* endpoint, const std::string& body) {
    services_->SetBehaviour(std::string("{\"") + endpoint + "\":{\"mode\":\"answer\",\"body\":" + JsonString(body) + "}}");
  }
};

// The code is compared as text, so 00, a quoted 0 and a 0 after a space all fail, and so does
// {"code":0}, where no comma ends the value. Code 0 without a URL is still a success and empties
// the string, which the caller must expect. Escaped slashes in a URL are kept as they came.
TEST_F(ServiceRequestsTest, VersionQueryJudgesTheCodeAndTakesTheUrlVerbatim) {
  const struct {
    std::string answer;
    int result;
    std::string url;
  } cases[] = {
      {"{\"code\":0,\"durl\":\"http://dl.example/a.zip\"}", 0, "http://dl.example/a.zip"},
      {"{\"code\":0,\"msg\":\"ok\"}", 0, ""},
      {"{\"code\":0,\"data\":{\"durl\":\"http:\\/\\/dl.example\\/a.zip\"}}", 0, "http:\\/\\/dl.example\\/a.zip"},
      {"{\"code\":1,\"durl\":\"http://dl.example/a.zip\"}", 1, "unchanged"},
      {"{\"code\":00,\"durl\":\"x\"}", 1, "unchanged"},
      {"{\"code\":\"0\",\"durl\":\"x\"}", 1, "unchanged"},
      {"{\"code\": 0,\"durl\":\"x\"}", 1, "unchanged"},
      {"{\"code\":0}", 1, "unchanged"},
      {"<html>Bad Gateway</html>", 1, "unchanged"},
      {"", 1, "unchanged"},
  };
  for (const auto& c : cases) {
    Answer("version", c.answer);
    // A marker that shows whether the query wrote to its argument: on failure it must be left
    // alone.
    std::string url = "unchanged";
    EXPECT_EQ(QueryDownloadUrl(url), c.result) << c.answer;
    EXPECT_EQ(url, c.url) << c.answer;
  }
  const auto request = services_->RequestsTo("version").back();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/getversion");
  EXPECT_EQ(request.body, "soft=ovelstra&en=en&myver=0.0.0&sysver=win");
  EXPECT_NE(request.headers.find(kFormType), std::string::npos);
}

TEST_F(ServiceRequestsTest, ReportsSendTheirBodiesOverHttps) {
  // The reports sent before this test, cut off the front of the log below.
  const std::size_t earlier = services_->RequestsTo("report").size();
  EXPECT_EQ(ReportInstallStart("win"), 0);
  EXPECT_EQ(ReportInstallEnd(1, "download error [file no exist]", 7, "win"), 0);
  EXPECT_EQ(ReportInstallEnd(0, "success", 0, "win"), 0);
  Answer("report", "{\"code\":1,\"msg\":\"refused\"}");
  // The service refuses this one, yet it is recorded, so both the result 1 and the encoded body
  // can be checked. Colon, backslash and spaces stay; the two bytes of the accented letter become
  // %C3%A9.
  EXPECT_EQ(ReportInstallEnd(1, "C:\\Apps & Tools\\a=b+c 100%\x01\xC3\xA9", 12, "win"), 1);

  auto requests = services_->RequestsTo("report");
  requests.erase(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(earlier));
  // Stops the test on another count, as the loop below uses the log's size to index the four
  // expected entries.
  ASSERT_EQ(requests.size(), 4u);
  const struct {
    const char* path;
    std::string body;
  } expected[] = {
      {"/install_start", "soft=ovelstra&system=win&lang=en"},
      {"/install_end", "soft=ovelstra&status=1&tm=7&system=win&error=download error [file no exist]&lang=en"},
      {"/install_end", "soft=ovelstra&status=0&tm=0&system=win&error=success&lang=en"},
      {"/install_end",
       "soft=ovelstra&status=1&tm=12&system=win&error=C:\\Apps %26 Tools\\a%3Db%2Bc 100%25%01%C3%A9&lang=en"},
  };
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].method, "POST");
    EXPECT_EQ(requests[i].path, expected[i].path);
    EXPECT_EQ(requests[i].body, expected[i].body);
    EXPECT_NE(requests[i].headers.find(kFormType), std::string::npos);
  }
}

// Neither answer contains a code, so both calls return 1, as they do for a refusal.
TEST_F(ServiceRequestsTest, AnErrorPageOrAnEmptyAnswerIsAFailure) {
  std::string url = "unchanged";
  services_->SetBehaviour("{\"version\":{\"mode\":\"not_found\"},\"report\":{\"mode\":\"empty\"}}");
  EXPECT_EQ(QueryDownloadUrl(url), 1);
  EXPECT_EQ(url, "unchanged");
  EXPECT_EQ(ReportInstallStart("win"), 1);
}

}  // namespace
