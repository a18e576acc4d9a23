/*
 * Checks the verdict on an archive against a signature text and a public key, with signatures made
 * by a signing tool during the test. The fixture creates two key pairs and an archive; SignedBy()
 * signs the file on disk, and Problem() judges that file against the maker's key. The order
 * matters: a signature covers the archive as it stood when SignedBy() ran, so tests sign first and
 * change the file afterwards.
 */
#include <string>

#include <gtest/gtest.h>

#include "archive_fixtures.h"
#include "archive_source.h"
#include "authenticity.h"
#include "support/temp_prefix.h"

namespace {

using fixtures::MakeSigningKey;
using fixtures::ReadHostFile;
using fixtures::Sign;
using fixtures::WriteHostFile;
using testing_support::TempPrefix;

class AuthenticityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = prefix_.Host("C:\\");
    publicKey_ = MakeSigningKey(dir_, "maker");
    otherKey_ = MakeSigningKey(dir_, "other");
    std::string archive;
    // The bytes are the same on every run; the second, for instance, is 7919 % 251 = 138. The
    // largest product, 19999 * 7919, still fits a 32-bit int.
    for (int i = 0; i < 20000; ++i) archive += static_cast<char>(i * 7919 % 251);
    WriteHostFile(dir_ + "/ovelstra.zip", archive);
  }

  // The verdict on the archive file as it is now, against the maker's key.
  std::string Problem(const std::string& signatureText) {
    HeldArchiveFile archive("C:\\ovelstra.zip");
    ArchiveSource source(archive.handle());
    return ArchiveSignatureProblem(source, signatureText, publicKey_);
  }
  // The stem picks the secret key, "maker" or "other". The signature file has one name for both,
  // so the text is returned for the caller to keep.
  std::string SignedBy(const std::string& stem, bool legacy = false) {
    Sign(dir_ + "/ovelstra.zip", dir_ + "/" + stem + ".sec", legacy);
    return ReadHostFile(dir_ + "/ovelstra.zip.minisig");
  }

  TempPrefix prefix_;
  std::string dir_, publicKey_, otherKey_;
};

TEST_F(AuthenticityTest, AcceptsBothSignatureFormsOfTheMakersKey) {
  for (bool legacy : {false, true}) {
    const std::string signature = SignedBy("maker", legacy);
    EXPECT_EQ(signature.substr(0, 19), "untrusted comment: ");
    EXPECT_EQ(Problem(signature), "") << (legacy ? "legacy" : "prehashed");
    std::string crlf;
    // Each line feed gets a carriage return in front, as when a signature file was saved with
    // Windows line ends.
    for (char c : signature) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(Problem(crlf), "") << "CRLF line ends";
  }
}

TEST_F(AuthenticityTest, ArchiveChangedAfterSigning) {
  const std::string original = ReadHostFile(dir_ + "/ovelstra.zip");
  std::string flipped = original;
  flipped[12345] ^= 0x01;
  for (bool legacy : {false, true}) {
    const std::string signature = SignedBy("maker", legacy);
    // One flipped bit, one byte added and one byte removed: the last two show that the length is
    // covered too.
    for (const std::string& changed : {flipped, original + "x", original.substr(0, original.size() - 1)}) {
      WriteHostFile(dir_ + "/ovelstra.zip", changed);
      EXPECT_EQ(Problem(signature), "archive altered") << (legacy ? "legacy" : "prehashed");
    }
    // Without this the second round would sign the shortened archive, not the original.
    WriteHostFile(dir_ + "/ovelstra.zip", original);
  }
}

TEST_F(AuthenticityTest, RefusesForeignMissingAndMalformedSignatures) {
  const std::string good = SignedBy("maker");
  // The search starts at 20 because "untrusted comment: " contains the same words from index 2 on.
  const std::size_t trusted = good.find("trusted comment: ", 20);
  ASSERT_NE(trusted, std::string::npos);
  std::string otherComment = good;
  // 17 is the length of "trusted comment: ", and seven characters replace seven, so only the
  // content changes and not the layout.
  otherComment.replace(trusted + 17, 7, "Edited!");
  const std::size_t secondLine = good.find('\n') + 1;
  std::string badBase64 = good;
  badBase64[secondLine + 5] = '*';
  std::string truncatedSignature = good;
  // Four base64 characters are three bytes, so the line still decodes but comes out too short.
  truncatedSignature.erase(secondLine + 10, 4);
  std::string unknownAlgorithm = good;
  unknownAlgorithm[secondLine] = 'A';  // base64 of "E?" no longer starts with "ED"/"Ed"

  const struct {
    const char* label;
    std::string signature;
    const char* problem;
  } cases[] = {
      {"another key", SignedBy("other"), "signed by another key"},
      {"trusted comment edited", otherComment, "trusted comment altered"},
      {"nothing", "", "signature missing"},
      {"error page", "<html><body>404 Not Found</body></html>", "signature missing"},
      {"three lines", good.substr(0, trusted), "signature malformed"},
      {"bad base64", badBase64, "signature malformed"},
      {"short signature", truncatedSignature, "signature malformed"},
      {"unknown algorithm", unknownAlgorithm, "signature malformed"},
      {"trailing text", good + "more\n", "signature malformed"},
  };
  for (const auto& c : cases) EXPECT_EQ(Problem(c.signature), c.problem) << c.label;

  HeldArchiveFile archive("C:\\ovelstra.zip");
  ArchiveSource source(archive.handle());
  EXPECT_EQ(ArchiveSignatureProblem(source, good, otherKey_), "signed by another key");
  EXPECT_EQ(ArchiveSignatureProblem(source, good, "not a key"), "signing key malformed");
  // A minisign key line has 56 characters as well, so the length does not give this piece away. It
  // starts with "ED", the mark of a prehashed signature, where a key has "Ed".
  EXPECT_EQ(ArchiveSignatureProblem(source, good, good.substr(secondLine, 56)), "signing key malformed")
      << "a signature line is no key";
}

}  // namespace
