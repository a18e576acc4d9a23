/*
 * Runs the archive signature check on files and minisign signatures prepared by the build and
 * compares the problem text it returns, where an empty string means accepted. The fixture puts an
 * archive on disk, opens it anew for each verdict and counts the bytes read, so a test can tell a
 * refusal made before reading from one made after. Variants of the counting source fail or stall a
 * read to reach the error and cancel paths. The last tests call the trusted-comment functions
 * directly, with no archive.
 */
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/archive_source.h"
#include "engine/authenticity.h"
#include "engine/trusted_comment.h"
#include "run_cancellation.h"
#include "support/archive_fixtures.h"
#include "support/archive_folder.h"
#include "support/cancel_from_another_thread.h"

using engine::ArchiveSignatureProblem;
using engine::TrustedCommentProblem;
using engine::ArchiveSource;
using engine::HeldArchiveFile;

namespace {

using fixtures::kMakersComment;
using fixtures::ReadHostFile;
using fixtures::WriteHostFile;
using testing_support::ArchiveFolder;
using testing_support::CancelFromAnotherThread;

// What the build made for these tests with minisign (make_authenticity_fixtures.py): the key
// pairs maker and other, ovelstra.zip and its signatures, archives of the sizes at the chunk
// edges and the trusted-comment table's signatures.
std::string Made(const std::string& name) {
  return ReadHostFile(std::string(OVELSTRA_AUTHENTICITY_FIXTURES) + "/" + name);
}

// The base64 line of a public key the build made.
std::string PublicKey(const std::string& stem) {
  const std::string text = Made(stem + ".pub");
  // The key is on the second line, after the untrusted comment. An empty text gives an empty key,
  // because npos + 1 wraps to 0.
  const std::size_t lineStart = text.find('\n') + 1;
  return text.substr(lineStart, text.find('\n', lineStart) - lineStart);
}

// A trusted comment and the problem text expected for it; an empty problem means the claim is
// accepted.
struct CommentCase {
  std::string comment;
  std::string problem;
};

// The trusted-comment table (trusted_comment_cases.txt): "|<comment>|<problem>" a line.
std::vector<CommentCase> CommentCases() {
  // The order matters: a case's index in this list names its signature file, and skipped lines
  // take no index.
  std::vector<CommentCase> cases;
  const std::string table = Made("trusted_comment_cases.txt");
  for (std::size_t at = 0; at < table.size();) {
    const std::size_t lineEnd = table.find('\n', at);
    const std::string line = table.substr(at, lineEnd - at);
    // A last line without a newline ends the loop here; npos + 1 would wrap to 0 and start the
    // table again.
    at = lineEnd == std::string::npos ? table.size() : lineEnd + 1;
    if (line.empty() || line[0] != '|') continue;
    // The last bar splits the line, so a comment may itself contain bars: "|a|b|bad" gives the
    // comment "a|b" and the problem "bad".
    const std::size_t split = line.rfind('|');
    std::string comment = line.substr(1, split - 1);
    // The table spells a tab as a backslash and a "t"; these two characters become one real tab.
    for (std::size_t tab = comment.find("\\t"); tab != std::string::npos; tab = comment.find("\\t", tab)) {
      comment.replace(tab, 2, "\t");
    }
    cases.push_back({comment, line.substr(split + 1)});
  }
  return cases;
}

// The archive file's real source, counting the bytes read through it.
class CountingSource : public zip::Source {
 public:
  explicit CountingSource(HANDLE file) : source_(file) {}
  std::uint64_t Size() override { return source_.Size(); }
  std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
    const std::int64_t read = source_.ReadAt(offset, buffer, size);
    // A failed read returns a negative number, which would become a huge count if it were cast and
    // added.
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
    publicKey_ = PublicKey("maker");
    otherKey_ = PublicKey("other");
    WriteArchive(Made("ovelstra.zip"));
  }

  void WriteArchive(const std::string& bytes) { WriteHostFile(folder_.Host("ovelstra.zip"), bytes); }

  // The verdict on the archive file as it is now, against the maker's key.
  std::string Problem(const std::string& signatureText) {
    // The file is held only for the length of this call, as the tests rewrite the archive between
    // verdicts.
    HeldArchiveFile archive(folder_.Windows("ovelstra.zip"));
    CountingSource source(archive.handle());
    const std::string problem = ArchiveSignatureProblem(source, signatureText, publicKey_);
    archiveBytesRead_ = source.bytesRead;
    return problem;
  }

  ArchiveFolder folder_;
  std::string publicKey_, otherKey_;
  // Bytes read by the latest Problem call alone, not a running total.
  std::uint64_t archiveBytesRead_ = 0;
};

TEST_F(AuthenticityTest, AcceptsThePrehashedFormAndRefusesTheLegacyOneUnread) {
  const std::string signature = Made("maker.minisig");
  EXPECT_EQ(signature.substr(0, 19), "untrusted comment: ");
  EXPECT_EQ(Problem(signature), "");
  EXPECT_EQ(archiveBytesRead_, 20000u);
  std::string crlf;
  // Doubles each line end into CR LF and leaves the other characters as they are.
  for (char c : signature) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(Problem(crlf), "") << "CRLF line ends";

  // Verifying the legacy form would take the whole archive into memory.
  EXPECT_EQ(Problem(Made("maker-legacy.minisig")), "signature form not accepted");
  // Zero bytes read shows that the form is judged before the archive is touched. The next line
  // shows that it is also judged before the key, since another key's legacy signature gets the
  // same answer.
  EXPECT_EQ(archiveBytesRead_, 0u);
  EXPECT_EQ(Problem(Made("other-legacy.minisig")), "signature form not accepted");
}

TEST_F(AuthenticityTest, ArchiveChangedAfterSigning) {
  const std::string original = Made("ovelstra.zip");
  std::string flipped = original;
  flipped[12345] ^= 0x01;
  const std::string signature = Made("maker.minisig");
  // One flipped bit keeps the length, while the other two make the archive one byte longer and one
  // byte shorter; all three get the same answer.
  for (const std::string& changed : {flipped, original + "x", original.substr(0, original.size() - 1)}) {
    WriteArchive(changed);
    EXPECT_EQ(Problem(signature), "archive altered");
  }
}

// The archive is read in chunks of a mebibyte, the next one while the last is hashed:
// sizes at the chunk edges, a change in the last byte, and a read failing after the first chunk.
TEST_F(AuthenticityTest, EveryByteCountsWhateverTheSizeAndAFailedReadRefuses) {
  constexpr std::size_t kChunk = 1u << 20;
  // The largest size, 2097155 bytes, makes two full chunks and a last one of 3 bytes; kChunk + 1
  // leaves a single byte for the second chunk.
  for (const std::size_t size : {std::size_t{0}, kChunk - 1, kChunk, kChunk + 1, 2 * kChunk + 3}) {
    SCOPED_TRACE(size);
    const std::string name = "size-" + std::to_string(size) + ".zip";
    std::string archive = Made(name);
    ASSERT_EQ(archive.size(), size);
    WriteArchive(archive);
    const std::string signature = Made(name + ".minisig");
    EXPECT_EQ(Problem(signature), "");
    EXPECT_EQ(archiveBytesRead_, size);
    // An empty archive has no last byte to change, and back() on an empty string is undefined.
    if (size == 0) continue;
    archive.back() ^= 0x01;
    WriteArchive(archive);
    EXPECT_EQ(Problem(signature), "archive altered");
  }

  // The last case's archive as signed.
  const std::string lastName = "size-" + std::to_string(2 * kChunk + 3) + ".zip";
  // The loop left the altered bytes on disk. With the signed ones back, only the failing read can
  // cause the refusal.
  WriteArchive(Made(lastName));
  struct FailingAfterFirstChunk : CountingSource {
    using CountingSource::CountingSource;
    std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
      // The first chunk is read normally; a read starting at 1048576 or later fails, so the error
      // comes when part of the archive has already been read.
      return offset >= kChunk ? -1 : CountingSource::ReadAt(offset, buffer, size);
    }
  };
  const std::string signature = Made(lastName + ".minisig");
  HeldArchiveFile archive(folder_.Windows("ovelstra.zip"));
  FailingAfterFirstChunk source(archive.handle());
  EXPECT_EQ(ArchiveSignatureProblem(source, signature, publicKey_), "archive unreadable");
}

// The user leaves while a large archive is hashed: the hash stops after the chunk in hand.
// The source holds its second read until the other thread has cancelled (at most 20 s).
TEST_F(AuthenticityTest, ACancelStopsTheHash) {
  constexpr std::size_t kChunk = 1u << 20;
  constexpr std::size_t kSize = 64 * kChunk;
  // 64 chunks leave plenty unread when the cancel arrives during the second.
  WriteArchive(std::string(kSize, 'a'));
  const std::string signature = Made("large.zip.minisig");
  struct HeldAtSecondChunk : CountingSource {
    using CountingSource::CountingSource;
    std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
      if (offset >= kChunk) {
        secondChunkAsked = true;
        // 2000 waits of 10 ms make up the limit, so a cancel that never comes fails the test
        // instead of hanging it. Once the run is cancelled, later reads pass without waiting.
        for (int waited = 0; waited < 2000 && !engine::RunCancelled(); ++waited) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      }
      return CountingSource::ReadAt(offset, buffer, size);
    }
    // Atomic because the hashing side sets it while the cancelling thread polls it.
    std::atomic<bool> secondChunkAsked{false};
  };
  HeldArchiveFile archive(folder_.Windows("ovelstra.zip"));
  HeldAtSecondChunk source(archive.handle());
  {
    // Cancels only once the second chunk has been asked for, so the hash is surely under way. The
    // inner block ends this object before the source its lambda refers to, and before the last
    // verdict, which needs a run that is not cancelled.
    const CancelFromAnotherThread user([&] { return source.secondChunkAsked.load(); });
    EXPECT_EQ(ArchiveSignatureProblem(source, signature, publicKey_), engine::kCancelledByUserText);
  }
  EXPECT_LT(source.bytesRead, kSize);
  EXPECT_EQ(Problem(signature), "") << "a run after the cancel hashes the whole archive";
}

TEST_F(AuthenticityTest, RefusesForeignMissingAndMalformedSignatures) {
  const std::string good = Made("maker.minisig");
  // The search starts at 20 because "untrusted comment: " contains the same words from offset 2.
  const std::size_t trusted = good.find("trusted comment: ", 20);
  ASSERT_NE(trusted, std::string::npos);
  const std::string older = Made("older.minisig");
  std::string olderClaimingNewer = older;
  // Both versions have seven characters, so only the claim changes. If the older comment lacked
  // 9.2.100, replace would throw rather than leave the case untested.
  olderClaimingNewer.replace(older.find("9.2.100"), 7, "9.2.190");
  const std::size_t secondLine = good.find('\n') + 1;
  std::string badBase64 = good;
  badBase64[secondLine + 5] = '*';
  std::string truncatedSignature = good;
  // Removing four characters keeps the base64 well formed but three bytes short: 100 characters
  // for 74 bytes become 96 for 71. The refusal therefore rests on the decoded length.
  truncatedSignature.erase(secondLine + 10, 4);
  std::string unknownAlgorithm = good;
  unknownAlgorithm[secondLine] = 'A';  // base64 of "E?" no longer starts with "ED"/"Ed"

  const struct {
    const char* label;
    std::string signature;
    const char* problem;
  } cases[] = {
      {"another key", Made("other.minisig"), "signed by another key"},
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

  // Problem always uses the maker's key, so the cases with other keys call the check directly.
  HeldArchiveFile archive(folder_.Windows("ovelstra.zip"));
  ArchiveSource source(archive.handle());
  EXPECT_EQ(ArchiveSignatureProblem(source, good, otherKey_), "signed by another key");
  EXPECT_EQ(ArchiveSignatureProblem(source, good, "not a key"), "signing key malformed");
  // 56 characters decode to 42 bytes, just the size of a minisign public key, so length alone
  // cannot refuse it; its first two bytes are "ED", where a key has "Ed".
  EXPECT_EQ(ArchiveSignatureProblem(source, good, good.substr(secondLine, 56)), "signing key malformed")
      << "a signature line is no key";
}

// Each comment of the table signed by the maker's key with minisign, so that only the claim decides.
TEST_F(AuthenticityTest, TrustedCommentClaimsThisProductFileAndNoOlderVersion) {
  const std::vector<CommentCase> cases = CommentCases();
  // Without this an empty table would pass with nothing tested.
  ASSERT_FALSE(cases.empty());
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const CommentCase& c = cases[index];
    const std::string signature = Made("comment-" + std::to_string(index) + ".minisig");
    if (!c.comment.empty()) {
      // The newlines on both sides require the whole line to match, and the first keeps the
      // untrusted comment line from matching.
      ASSERT_NE(signature.find("\ntrusted comment: " + c.comment + "\n"), std::string::npos)
          << "minisign kept the comment as given: " << c.comment;
    }
    EXPECT_EQ(Problem(signature), c.problem) << c.comment;
  }
}

// The same comment is used twice, so only the installer version differs: two numbers are refused,
// three are accepted.
TEST(TrustedComment, AnInstallerVersionThatIsNoVersionRefusesEverything) {
  EXPECT_EQ(TrustedCommentProblem(kMakersComment, {"ovelstra", "ovelstra.zip", "9.2"}), "installer version malformed");
  EXPECT_EQ(TrustedCommentProblem(kMakersComment, {"ovelstra", "ovelstra.zip", "9.2.190"}), "");
}

// The version comes back without leading zeros, 09.002.0190 as 9.2.190, and whatever the product
// or file. A version of two numbers, or fields in another order, gives an empty string.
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
