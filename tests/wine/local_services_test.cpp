#include "winapi.h"

#include <winhttp.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "http_request.h"
#include "product/endpoints.h"
#include "support/demo_archives.h"
#include "support/fixture_files.h"
#include "support/local_services.h"

namespace {

using testing_support::LocalServices;
using wine_setup::Answer;
using wine_setup::Request;

constexpr char kGuidePath[] = "/ovelstra-download-guide-en-win.html";

// Both CAs reach the machine's Root store through the prefix's set-up, and Wine checks the
// certificate's name: a host name, never an address, must reach them.
TEST(LocalServicesOverHttps, RootStoreTrustsTheLocalAndTheForeignCa) {
  LocalServices services;
  ASSERT_TRUE(services.ready());
  for (const std::string& host : {endpoints::ReportHost(), std::string(OVELSTRA_FOREIGN_HOST)}) {
    const Answer answer = Request("GET", host, true, kGuidePath);
    EXPECT_EQ(answer.error, 0u) << host;
    EXPECT_EQ(answer.status, 200u) << host;
    EXPECT_NE(answer.body.find("Ovelstra download guide"), std::string::npos) << host;
  }
  // One request each shows that the two names led to two different endpoints, and that neither
  // answered for the other.
  EXPECT_EQ(services.RequestsTo("report").size(), 1u);
  EXPECT_EQ(services.RequestsTo("foreign").size(), 1u);
}

TEST(LocalServices, BehaviourFromTheTestTakesEffectOnTheNextRequest) {
  LocalServices services(R"({"version": {"mode": "answer", "body": "{\"code\":0}"}})");
  // The body holds an escaped space so that the record can show it was kept as sent, not decoded.
  const Answer first = Request("POST", endpoints::VersionHost(), false, "/v", "a=1&b=%20");
  EXPECT_EQ(first.status, 200u);
  EXPECT_EQ(first.body, "{\"code\":0}");

  // The same object stays in use, so the 503 below comes from the new behaviour and not from a
  // restart.
  services.SetBehaviour(R"({"version": {"mode": "answer", "status": 503, "body": "busy"}})");
  const Answer second = Request("POST", endpoints::VersionHost(), false, "/v", "c=3");
  EXPECT_EQ(second.status, 503u);
  EXPECT_EQ(second.body, "busy");

  const auto requests = services.RequestsTo("version");
  // Stops the test before the indexed reads if a request is missing; the records are in order of
  // arrival.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, "a=1&b=%20");
  EXPECT_EQ(requests[1].body, "c=3");
}

// The shared services close an endpoint's listening sockets while a test wants it refused,
// and listen again once it no longer does, also when the next test starts.
TEST(LocalServices, ARefusedEndpointRefusesConnectionsUntilItsModeChanges) {
  {
    LocalServices services(R"({"mirror1": {"mode": "refused"}})");
    ASSERT_TRUE(services.ready());
    // A refused connection shows up as a WinHTTP error, not as an HTTP status.
    EXPECT_EQ(Request("GET", endpoints::Mirror1Host(), false, "/ovelstra.zip").error,
              static_cast<DWORD>(ERROR_WINHTTP_CANNOT_CONNECT));
    // The other mirror still listens. It answers 404 because no file was put there, and that is
    // enough to prove a connection.
    EXPECT_EQ(Request("GET", endpoints::Mirror2Host(), false, "/ovelstra.zip").status, 404u);

    services.SetBehaviour("{}");
    EXPECT_EQ(Request("GET", endpoints::Mirror1Host(), false, "/ovelstra.zip").status, 404u);
    // Refuses again before the block ends, so that the next object starts after one that left its
    // endpoint closed.
    services.SetBehaviour(R"({"mirror1": {"mode": "refused"}})");
    EXPECT_EQ(Request("GET", endpoints::Mirror1Host(), false, "/ovelstra.zip").error,
              static_cast<DWORD>(ERROR_WINHTTP_CANNOT_CONNECT));
    // Of the three requests to this mirror two were refused and never arrived, which leaves the
    // one answered with 404.
    EXPECT_EQ(services.RequestsTo("mirror1").size(), 1u);
  }
  LocalServices next;
  EXPECT_EQ(Request("GET", endpoints::Mirror1Host(), false, "/ovelstra.zip").status, 404u);
}

TEST(LocalServices, EveryMirrorServesTheFilesTheTestPutsThere) {
  LocalServices services;
  const std::string archive("PK\x03\x04 binary \x00\xff bytes", 22);
  // The unnamed stream closes at the end of this statement, so the file is complete before a
  // mirror is asked for it.
  std::ofstream(services.filesDirectory() + "/ovelstra.zip", std::ios::binary) << archive;
  const std::string mirror3 = endpoints::Mirror3Host();
  for (const std::string& host : {endpoints::Mirror1Host(), endpoints::Mirror2Host(), mirror3}) {
    const Answer answer = Request("GET", host, false, "/files/ovelstra.zip");
    EXPECT_EQ(answer.status, 200u) << host;
    EXPECT_EQ(answer.body, archive) << host;
  }
  EXPECT_EQ(Request("GET", endpoints::Mirror1Host(), false, "/files/missing.zip").status, 404u);
}

// The Windows tests cannot sign: the build signed the demo product, built for Windows, and
// a mirror serves archive and signature as they are.
TEST(LocalServices, MirrorServesTheArchivesTheBuildSigned) {
  LocalServices services;
  // Both archives are served under the same name in turn, so the second round would fail if a
  // mirror still gave out the first one.
  for (const std::string& archive : {testing_support::DemoArchive(), testing_support::OlderDemoArchive()}) {
    const std::string signature = fixtures::ReadHostFile(archive + ".minisig");
    ASSERT_NE(signature.find("trusted comment: product=ovelstra version="), std::string::npos) << archive;
    ASSERT_TRUE(testing_support::ServeArchive(archive, services.filesDirectory())) << archive;
    const Answer zip = Request("GET", endpoints::Mirror1Host(), false, "/ovelstra.zip");
    EXPECT_EQ(zip.body, fixtures::ReadHostFile(archive)) << archive;
    // These four bytes open a ZIP file. The check also rules out that the comparison above matched
    // two empty strings.
    EXPECT_EQ(zip.body.substr(0, 4), "PK\x03\x04") << archive;
    EXPECT_EQ(Request("GET", endpoints::Mirror1Host(), false, "/ovelstra.zip.minisig").body, signature) << archive;
  }
}

TEST(LocalServices, EachTestStartsWithoutFilesOrRequests) {
  {
    LocalServices earlier;
    std::ofstream(earlier.filesDirectory() + "/ovelstra.zip") << "left behind";
    // The answer does not matter here; the request is made to leave a record behind.
    Request("GET", endpoints::Mirror1Host(), false, "/ovelstra.zip");
    ASSERT_EQ(earlier.Requests().size(), 1u);
  }
  LocalServices services;
  // Has to come before the request below, which would itself be recorded.
  EXPECT_TRUE(services.Requests().empty());
  // A 404 shows that the file written by the earlier object is gone.
  EXPECT_EQ(Request("GET", endpoints::Mirror1Host(), false, "/ovelstra.zip").status, 404u);
}

}  // namespace
