/*
 * Fetches archive signatures from local mirror services and checks an archive held on disk against
 * them. The suite signs and serves one archive for its tests, each test takes its own copy, and
 * Problem() checks that copy against the signature the given URL leads to. What counts is the
 * problem text, the version handed back and the requests the mirrors recorded. Service behaviour
 * has to be set before Problem() is called, because the fetch happens inside that call.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "download_target.h"
#include "engine/archive_source.h"
#include "engine/authenticity.h"
#include "product/product_constants.h"
#include "shared_services.h"
#include "signed_archive.h"
#include "support/cancel_from_another_thread.h"
#include "support/local_services.h"

using engine::ArchiveAuthenticityProblem;
using engine::HeldArchiveFile;

namespace {

using testing_support::CancelFromAnotherThread;
using testing_support::JsonString;

constexpr char kUntouched[] = "untouched";

// The archive the mirrors serve, signed by the local key, and a copy of it held as a run holds it.
class SignatureFetchTest : public SharedServicesTest {
 protected:
  // This hides the base's static function, so the base has to be called by name, and first: the
  // files directory is read from services_ on the next line.
  static void SetUpTestSuite() {
    SharedServicesTest::SetUpTestSuite();
    signedVersion_ = ServeSignedArchive(services_->filesDirectory());
    ASSERT_NE(signedVersion_, "");
  }
  void SetUp() override {
    SharedServicesTest::SetUp();
    // copy_file fails when the target exists, so each test needs a fresh held_.
    std::filesystem::copy_file(services_->filesDirectory() + "/ovelstra.zip", held_.host());
  }

  std::string Problem(const std::string& archiveUrl) {
    // The marker tells a version that was left alone from one that was set empty or left over from
    // the previous case.
    version_ = kUntouched;
    HeldArchiveFile archive(held_.path());
    return ArchiveAuthenticityProblem(archive.handle(), archiveUrl, version_);
  }

  static inline std::string signedVersion_;
  const DownloadTarget held_{"ovelstra.zip"};
  std::string version_;
};

TEST_F(SignatureFetchTest, FindsTheSignatureNextToTheArchiveAndGivesTheVersionItNames) {
  const std::string mirror = std::string("http://") + endpoints::Mirror1Host();
  const struct {
    std::string archiveUrl;
    std::string signaturePath;
  } cases[] = {
      {mirror + "/products/ovelstra.zip", "/products/ovelstra.zip.minisig"},
      {mirror + "/products/ovelstra.zip?token=abc#part", "/products/ovelstra.zip.minisig?token=abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Problem(c.archiveUrl), "") << c.archiveUrl;
    EXPECT_EQ(version_, signedVersion_) << c.archiveUrl;
    EXPECT_EQ(services_->RequestsTo("mirror1").back().path, c.signaturePath);
  }

  // The held archive is still the signed copy; only the URL differs, so the absent signature alone
  // decides the result.
  EXPECT_EQ(Problem(mirror + "/products/unsigned.zip"), "signature missing");
  EXPECT_EQ(version_, kUntouched) << "no version from an archive that is not genuine";
}

// The mirror's redirect announces an empty body and then sends a forged answer on the
// same connection; followed on that connection, the forgery would be the signature.
TEST_F(SignatureFetchTest, BytesLeftOnAConnectionAreNeverTakenForTheSignature) {
  const std::string forged = "untrusted comment: forged\nAAAA\ntrusted comment: forged\nAAAA\n";
  // The length is computed from the forged text, so the excess reads as one complete, well-formed
  // answer.
  const std::string excess =
      "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(forged.size()) + "\r\n\r\n" + forged;
  services_->SetBehaviour("{\"mirror1\":{\"mode\":\"redirect_leaving_excess\",\"location\":\"/moved/\",\"excess\":" +
                          JsonString(excess) + "}}");
  EXPECT_EQ(Problem(endpoints::PrimaryMirrorUrl()), "");
  EXPECT_EQ(version_, signedVersion_);
  // A last request for the moved path shows that the redirect was answered by a request of its
  // own.
  EXPECT_EQ(services_->RequestsTo("mirror1").back().path, "/moved/ovelstra.zip.minisig");
}

// The signature of an archive asked for over TLS is not fetched in clear.
TEST_F(SignatureFetchTest, AnHttpsArchiveUrlIsNotRedirectedToHttp) {
  services_->SetBehaviour("{\"report\":{\"mode\":\"redirect\",\"location\":" +
                          JsonString(std::string("http://") + endpoints::Mirror1Host() + "/products/ovelstra.zip.minisig") +
                          "}}");
  // Requests are compared with a count taken just before, so those recorded earlier do not matter.
  const std::size_t mirrorRequests = services_->RequestsTo("mirror1").size();
  EXPECT_EQ(Problem(std::string("https://") + endpoints::ReportHost() + "/products/ovelstra.zip"), "signature missing");
  EXPECT_EQ(services_->RequestsTo("mirror1").size(), mirrorRequests);
}

TEST_F(SignatureFetchTest, ACancelDuringTheFetchEndsIt) {
  services_->SetBehaviour("{\"mirror1\":{\"mode\":\"silent\"}}");
  const std::size_t before = services_->RequestsTo("mirror1").size();
  // The condition turns true once the mirror has recorded a new request, which places the cancel
  // inside the wait for an answer and not before the fetch.
  const CancelFromAnotherThread user([&] { return services_->RequestsTo("mirror1").size() > before; });
  EXPECT_EQ(Problem(endpoints::PrimaryMirrorUrl()), "cancelled by user");
  EXPECT_EQ(version_, kUntouched);
}

}  // namespace
