#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/archive_fixtures.h"
#include "engine/archive_source.h"
#include "engine/authenticity.h"
#include "engine/trusted_comment.h"
#include "run_cancellation.h"
#include "support/cancel_from_another_thread.h"
#include "support/temp_prefix.h"

using engine::ArchiveSignatureProblem;
using engine::TrustedCommentProblem;
using engine::ArchiveSource;
using engine::HeldArchiveFile;

namespace {

using fixtures::kMakersComment;
using fixtures::MakeSigningKey;
using fixtures::ReadHostFile;
using fixtures::Sign;
using fixtures::WriteHostFile;
using testing_support::CancelFromAnotherThread;
using testing_support::TempPrefix;

// The archive file's real source, counting the bytes read through it.
class CountingSource : public zip::Source {
 public:
  explicit CountingSource(HANDLE file) : source_(file) {}
  std::uint64_t Size() override { return source_.Size(); }
  std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
    const std::int64_t read = source_.ReadAt(offset, buffer, size);
    if (read > 0) bytesRead += static_cast<std::uint64_t>(read);
    return read;
  }
  std::uint64_t bytesRead = 0;

 private:
  ArchiveSource source_;
};

class AuthenticityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = prefix_.Host("C:\\");
    publicKey_ = MakeSigningKey(dir_, "maker");
    otherKey_ = MakeSigningKey(dir_, "other");
    std::string archive;
    for (int i = 0; i < 20000; ++i) archive += static_cast<char>(i * 7919 % 251);
    WriteHostFile(dir_ + "/ovelstra.zip", archive);
  }

  // The verdict on the archive file as it is now, against the maker's key.
  std::string Problem(const std::string& signatureText) {
    HeldArchiveFile archive("C:\\ovelstra.zip");
    CountingSource source(archive.handle());
    const std::string problem = ArchiveSignatureProblem(source, signatureText, publicKey_);
    archiveBytesRead_ = source.bytesRead;
    return problem;
  }
  std::string SignedBy(const std::string& stem, const std::string& comment = kMakersComment, bool legacy = false) {
    Sign(dir_ + "/ovelstra.zip", dir_ + "/" + stem + ".sec", comment, legacy);
    return ReadHostFile(dir_ + "/ovelstra.zip.minisig");
  }

  TempPrefix prefix_;
  std::string dir_, publicKey_, otherKey_;
  std::uint64_t archiveBytesRead_ = 0;
};

TEST_F(AuthenticityTest, AcceptsThePrehashedFormAndRefusesTheLegacyOneUnread) {
  const std::string signature = SignedBy("maker");
  EXPECT_EQ(signature.substr(0, 19), "untrusted comment: ");
  EXPECT_EQ(Problem(signature), "");
  EXPECT_EQ(archiveBytesRead_, 20000u);
  std::string crlf;
  for (char c : signature) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(Problem(crlf), "") << "CRLF line ends";

  // Verifying the legacy form would take the whole archive into memory.
  EXPECT_EQ(Problem(SignedBy("maker", kMakersComment, true)), "signature form not accepted");
  EXPECT_EQ(archiveBytesRead_, 0u);
  EXPECT_EQ(Problem(SignedBy("other", kMakersComment, true)), "signature form not accepted");
}

TEST_F(AuthenticityTest, ArchiveChangedAfterSigning) {
  const std::string original = ReadHostFile(dir_ + "/ovelstra.zip");
  std::string flipped = original;
  flipped[12345] ^= 0x01;
  const std::string signature = SignedBy("maker");
  for (const std::string& changed : {flipped, original + "x", original.substr(0, original.size() - 1)}) {
    WriteHostFile(dir_ + "/ovelstra.zip", changed);
    EXPECT_EQ(Problem(signature), "archive altered");
  }
}

// The archive is read in chunks of a mebibyte, the next one while the last is hashed:
// sizes at the chunk edges, a change in the last byte, and a read failing after the first chunk.
TEST_F(AuthenticityTest, EveryByteCountsWhateverTheSizeAndAFailedReadRefuses) {
  constexpr std::size_t kChunk = 1u << 20;
  for (const std::size_t size : {std::size_t{0}, kChunk - 1, kChunk, kChunk + 1, 2 * kChunk + 3}) {
    SCOPED_TRACE(size);
    std::string archive(size, '\0');
    for (std::size_t i = 0; i < size; ++i) archive[i] = static_cast<char>(i * 7919 % 251);
    WriteHostFile(dir_ + "/ovelstra.zip", archive);
    const std::string signature = SignedBy("maker");
    EXPECT_EQ(Problem(signature), "");
    EXPECT_EQ(archiveBytesRead_, size);
    if (size == 0) continue;
    archive.back() ^= 0x01;
    WriteHostFile(dir_ + "/ovelstra.zip", archive);
    EXPECT_EQ(Problem(signature), "archive altered");
  }

  // The file as the last case left it; its signature covers the unchanged bytes.
  struct FailingAfterFirstChunk : CountingSource {
    using CountingSource::CountingSource;
    std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
      return offset >= kChunk ? -1 : CountingSource::ReadAt(offset, buffer, size);
    }
  };
  const std::string signature = SignedBy("maker");
  HeldArchiveFile archive("C:\\ovelstra.zip");
  FailingAfterFirstChunk source(archive.handle());
  EXPECT_EQ(ArchiveSignatureProblem(source, signature, publicKey_), "archive unreadable");
}

// The user leaves while a large archive is hashed: the hash stops after the chunk in hand.
// The source holds its second read until the other thread has cancelled (at most 20 s).
TEST_F(AuthenticityTest, ACancelStopsTheHash) {
  constexpr std::size_t kChunk = 1u << 20;
  constexpr std::size_t kSize = 64 * kChunk;
  WriteHostFile(dir_ + "/ovelstra.zip", std::string(kSize, 'a'));
  const std::string signature = SignedBy("maker");
  struct HeldAtSecondChunk : CountingSource {
    using CountingSource::CountingSource;
    std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
      if (offset >= kChunk) {
        secondChunkAsked = true;
        for (int waited = 0; waited < 2000 && !engine::RunCancelled(); ++waited) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      }
      return CountingSource::ReadAt(offset, buffer, size);
    }
    std::atomic<bool> secondChunkAsked{false};
  };
  HeldArchiveFile archive("C:\\ovelstra.zip");
  HeldAtSecondChunk source(archive.handle());
  {
    const CancelFromAnotherThread user([&] { return source.secondChunkAsked.load(); });
    EXPECT_EQ(ArchiveSignatureProblem(source, signature, publicKey_), engine::kCancelledByUserText);
  }
  EXPECT_LT(source.bytesRead, kSize);
  EXPECT_EQ(Problem(signature), "") << "a run after the cancel hashes the whole archive";
}

TEST_F(AuthenticityTest, RefusesForeignMissingAndMalformedSignatures) {
  const std::string good = SignedBy("maker");
  const std::size_t trusted = good.find("trusted comment: ", 20);
  ASSERT_NE(trusted, std::string::npos);
  const std::string older = SignedBy("maker", "product=ovelstra version=9.2.100 file=ovelstra.zip");
  std::string olderClaimingNewer = older;
  olderClaimingNewer.replace(older.find("9.2.100"), 7, "9.2.190");
  const std::size_t secondLine = good.find('\n') + 1;
  std::string badBase64 = good;
  badBase64[secondLine + 5] = '*';
  std::string truncatedSignature = good;
  truncatedSignature.erase(secondLine + 10, 4);
  std::string unknownAlgorithm = good;
  unknownAlgorithm[secondLine] = 'A';  // base64 of "E?" no longer starts with "ED"/"Ed"

  const struct {
    const char* label;
    std::string signature;
    const char* problem;
  } cases[] = {
      {"another key", SignedBy("other"), "signed by another key"},
      {"older archive's comment edited to the current version", olderClaimingNewer, "trusted comment altered"},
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
  EXPECT_EQ(ArchiveSignatureProblem(source, good, good.substr(secondLine, 56)), "signing key malformed")
      << "a signature line is no key";
}

// Each comment signed by the maker's key with minisign, so that only the claim decides.
TEST_F(AuthenticityTest, TrustedCommentClaimsThisProductFileAndNoOlderVersion) {
  const std::string tail = " file=ovelstra.zip";
  const struct {
    std::string comment;
    const char* problem;
  } cases[] = {
      {kMakersComment, ""},
      {"product=ovelstra version=9.2.191" + tail, ""},
      {"product=ovelstra version=9.2.1000" + tail, ""},  // newer, though smaller as text
      {"product=ovelstra version=9.10.0" + tail, ""},
      {"product=ovelstra version=10.0.0" + tail, ""},
      {"product=ovelstra version=09.002.0190" + tail, ""},
      {std::string(kMakersComment) + " channel=beta built=2026-12-01", ""},
      {"product=ovelstra version=9.2.100" + tail, "older version 9.2.100"},
      {"product=ovelstra version=9.2.99" + tail, "older version 9.2.99"},  // older, though larger as text
      {"product=ovelstra version=9.1.999" + tail, "older version 9.1.999"},
      {"product=ovelstra version=8.99.999" + tail, "older version 8.99.999"},
      {"product=ovelstra version=0.0.0" + tail, "older version 0.0.0"},
      {"product=ovelstra version=0009.0002.0099" + tail, "older version 9.2.99"},
      {"product=ovelstra-pro version=9.2.190" + tail, "other product"},
      {"product=Ovelstra version=9.2.190" + tail, "other product"},
      {"product=ovelstra version=9.2.190 file=ovelstra-9.2.100.zip", "other archive file"},
      {"product=ovelstra version=9.2.190 file=OVELSTRA.ZIP", "other archive file"},
      {"product=other version=9.2.100 file=other.zip", "other product"},
      // Malformed: minisign's own default, free text, order, gaps, separators, versions.
      {"", "trusted comment malformed"},
      {"Ovelstra 9.2.190 demo archive", "trusted comment malformed"},
      {"version=9.2.190 product=ovelstra" + tail, "trusted comment malformed"},
      {"product=ovelstra file=ovelstra.zip version=9.2.190", "trusted comment malformed"},
      {"product=ovelstra version=9.2.190", "trusted comment malformed"},
      {"product=ovelstra  version=9.2.190" + tail, "trusted comment malformed"},
      {" product=ovelstra version=9.2.190" + tail, "trusted comment malformed"},
      {std::string(kMakersComment) + " ", "trusted comment malformed"},
      {"product=ovelstra\tversion=9.2.190\tfile=ovelstra.zip", "trusted comment malformed"},
      {"product= version=9.2.190" + tail, "trusted comment malformed"},
      {"product=ovelstra version=" + tail, "trusted comment malformed"},
      {"product=ovelstra version=9.2" + tail, "trusted comment malformed"},
      {"product=ovelstra version=9.2.190.1" + tail, "trusted comment malformed"},
      {"product=ovelstra version=9..190" + tail, "trusted comment malformed"},
      {"product=ovelstra version=9.2.190." + tail, "trusted comment malformed"},
      {"product=ovelstra version=9.2.x" + tail, "trusted comment malformed"},
      {"product=ovelstra version=+9.2.190" + tail, "trusted comment malformed"},
      {"product=ovelstra version=-9.2.190" + tail, "trusted comment malformed"},
      {"product=ovelstra version=9.2.4294967296" + tail, "trusted comment malformed"},  // past 32 bits
      {"product=ovelstra version=9.2.99999999999999999999" + tail, "trusted comment malformed"},
      {std::string(kMakersComment) + " beta", "trusted comment malformed"},
      {std::string(kMakersComment) + " =beta", "trusted comment malformed"},
      {std::string(kMakersComment) + " version=9.2.100", "trusted comment malformed"},
      {std::string(kMakersComment) + " product=other", "trusted comment malformed"},
  };
  for (const auto& c : cases) {
    const std::string signature = SignedBy("maker", c.comment);
    if (!c.comment.empty()) {
      ASSERT_NE(signature.find("\ntrusted comment: " + c.comment + "\n"), std::string::npos)
          << "minisign kept the comment as given: " << c.comment;
    }
    EXPECT_EQ(Problem(signature), c.problem) << c.comment;
  }
}

TEST(TrustedComment, AnInstallerVersionThatIsNoVersionRefusesEverything) {
  EXPECT_EQ(TrustedCommentProblem(kMakersComment, {"ovelstra", "ovelstra.zip", "9.2"}), "installer version malformed");
  EXPECT_EQ(TrustedCommentProblem(kMakersComment, {"ovelstra", "ovelstra.zip", "9.2.190"}), "");
}

TEST(TrustedComment, ClaimedVersionIsTheWellFormedClaimsVersionFromItsNumbers) {
  const struct {
    const char* comment;
    const char* version;
  } cases[] = {
      {kMakersComment, "9.2.190"},
      {"product=ovelstra version=09.002.0190 file=ovelstra.zip channel=beta", "9.2.190"},
      {"product=other version=9.1.0 file=other.zip", "9.1.0"},
      {"product=ovelstra version=9.2 file=ovelstra.zip", ""},
      {"version=9.2.190 product=ovelstra file=ovelstra.zip", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::ClaimedVersion(c.comment), c.version) << c.comment;
}

}  // namespace
