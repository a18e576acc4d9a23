/*
 * Parses minisign keys and signatures and checks data against them. Verify first proves the
 * trusted comment with the global signature, then streams the data through BLAKE2b-512 and checks
 * the main signature over that digest, so memory use does not grow with the data. Both checks go
 * through VerifyEd25519, which hands libgcrypt its inputs as S-expressions. Cancellation is
 * noticed between chunks and surfaces as a missing digest, which Verify then tells apart from a
 * failed read.
 */
#include "minisign.h"

#include <gcrypt.h>

#include <algorithm>
#include <array>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "base64.h"
#include "crypto_library.h"
#include "run_cancellation.h"

namespace engine::minisign {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
// Size of each of the two read buffers: 1 MiB.
constexpr std::size_t kReadChunk = 1u << 20;

// Lets unique_ptr free libgcrypt's S-expressions on every return path.
struct SexpRelease {
  void operator()(gcry_sexp_t sexp) const { gcry_sexp_release(sexp); }
};
using Sexp = std::unique_ptr<std::remove_pointer_t<gcry_sexp_t>, SexpRelease>;

struct HashClose {
  void operator()(gcry_md_hd_t hash) const { gcry_md_close(hash); }
};
using Hash = std::unique_ptr<std::remove_pointer_t<gcry_md_hd_t>, HashClose>;

// The S-expression of `format` and its arguments; empty when it could not be built.
template <typename... Arguments>
Sexp BuildSexp(const char* format, Arguments... arguments) {
  gcry_sexp_t sexp = nullptr;
  if (gcry_sexp_build(&sexp, nullptr, format, arguments...) != 0) return nullptr;
  return Sexp(sexp);
}

// The text's lines without their line ends ("\n" or "\r\n").
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Without a line feed `end` is npos and this takes the rest. A final line end adds no empty
    // line: "a\r\nb\n" gives "a" and "b".
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Ed25519 (pure, no prehash of its own) of `message`, as minisign signs it.
bool VerifyEd25519(const PublicKey& key, const std::uint8_t* signature, const std::uint8_t* message,
                   std::size_t size) {
  // The %b arguments below take their length as an int, so a larger size could not be passed on.
  if (!EnsureCryptoLibraryReady() || size > std::numeric_limits<int>::max()) return false;
  const Sexp publicKey = BuildSexp("(public-key (ecc (curve Ed25519) (flags eddsa) (q %b)))",
                                   static_cast<int>(key.key.size()), key.key.data());
  // An Ed25519 signature is 64 bytes: R in the first 32, S in the last 32.
  const Sexp signatureValue = BuildSexp("(sig-val (eddsa (r %b) (s %b)))", 32, signature, 32, signature + 32);
  const Sexp data = BuildSexp("(data (flags eddsa) (hash-algo sha512) (value %b))", static_cast<int>(size), message);
  return publicKey && signatureValue && data &&
         gcry_pk_verify(signatureValue.get(), data.get(), publicKey.get()) == 0;
}

// Calls `consume` with the data's bytes in order; false when reading failed. The next
// chunk is read on a helper thread while `consume` works on this one, so reading and
// hashing overlap; where no thread can be started, it is read when it is wanted.
template <typename Consumer>
bool ReadAll(zip::Source& data, const Consumer& consume) {
  // One buffer is consumed while the other is filled; `current ^ 1` is the one being filled. They
  // are declared before the future, so they outlive it.
  std::array<std::vector<std::uint8_t>, 2> chunks{std::vector<std::uint8_t>(kReadChunk),
                                                  std::vector<std::uint8_t>(kReadChunk)};
  const auto readAt = [&data](std::uint64_t offset, std::vector<std::uint8_t>& chunk) {
    return data.ReadAt(offset, chunk.data(), chunk.size());
  };
  std::uint64_t offset = 0;
  std::int64_t read = readAt(offset, chunks[0]);
  for (std::size_t current = 0; read > 0; current ^= 1) {
    // Advances by what was actually read, so a short read leaves no gap; only a read of zero bytes
    // ends the data.
    offset += static_cast<std::uint64_t>(read);
    std::future<std::int64_t> next =
        std::async(std::launch::async | std::launch::deferred, readAt, offset, std::ref(chunks[current ^ 1]));
    // Returning here is sound with a read still running: the destructor of a future from
    // std::async waits for its thread, which still writes to the other chunk.
    if (!consume(chunks[current].data(), static_cast<std::size_t>(read))) return false;
    read = next.get();
  }
  // A negative count ends the loop too, and is a failure, not the end of the data.
  return read == 0;
}

std::optional<std::vector<std::uint8_t>> Blake2b512(zip::Source& data) {
  gcry_md_hd_t opened = nullptr;
  if (!EnsureCryptoLibraryReady() || gcry_md_open(&opened, GCRY_MD_BLAKE2B_512, 0) != 0) return std::nullopt;
  const Hash hash(opened);
  const bool read = ReadAll(data, [&](const std::uint8_t* bytes, std::size_t size) {
    // Stopping makes ReadAll return false, as a failed read does; Verify asks RunCancelled again
    // to tell the two apart.
    if (RunCancelled()) return false;
    gcry_md_write(hash.get(), bytes, size);
    return true;
  });
  if (!read) return std::nullopt;
  const std::uint8_t* digest = gcry_md_read(hash.get(), GCRY_MD_BLAKE2B_512);
  if (digest == nullptr) return std::nullopt;
  // The digest lies in memory owned by the hash handle, so it is copied out before `hash` closes.
  return std::vector<std::uint8_t>(digest, digest + gcry_md_get_algo_dlen(GCRY_MD_BLAKE2B_512));
}

}  // namespace

std::optional<PublicKey> ParsePublicKey(std::string_view base64Line) {
  const std::optional<std::vector<std::uint8_t>> bytes = DecodeBase64(base64Line);
  // 2 bytes of algorithm + 8 of key id + 32 of key = 42.
  if (!bytes || bytes->size() != 42 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') return std::nullopt;
  PublicKey key;
  std::copy_n(bytes->begin() + 2, 8, key.keyId.begin());
  std::copy_n(bytes->begin() + 10, 32, key.key.begin());
  return key;
}

std::optional<Signature> ParseSignature(std::string_view text) {
  const std::vector<std::string_view> lines = Lines(text);
  // The untrusted comment is checked for its prefix and then dropped, as no signature covers it.
  if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) || !lines[2].starts_with(kTrustedPrefix)) {
    return std::nullopt;
  }
  // Blank lines at the end are tolerated; any other text after the fourth line is refused.
  for (std::size_t extra = 4; extra < lines.size(); ++extra) {
    if (!lines[extra].empty()) return std::nullopt;
  }
  const std::optional<std::vector<std::uint8_t>> body = DecodeBase64(lines[1]);
  const std::optional<std::vector<std::uint8_t>> global = DecodeBase64(lines[3]);
  // The body is 2 bytes of algorithm + 8 of key id + 64 of signature = 74; the global signature is
  // a bare 64.
  if (!body || body->size() != 74 || !global || global->size() != 64 || (*body)[0] != 'E') return std::nullopt;
  Signature signature;
  if ((*body)[1] == 'D') {
    signature.prehashed = true;
  } else if ((*body)[1] != 'd') {
    return std::nullopt;
  }
  std::copy_n(body->begin() + 2, 8, signature.keyId.begin());
  std::copy_n(body->begin() + 10, 64, signature.signature.begin());
  // Kept without its prefix, since the global signature covers only the text after it.
  signature.trustedComment = std::string(lines[2].substr(kTrustedPrefix.size()));
  std::copy(global->begin(), global->end(), signature.globalSignature.begin());
  return signature;
}

Verdict Verify(const PublicKey& key, const Signature& signature, zip::Source& data) {
  if (!signature.prehashed) return Verdict::kLegacyForm;
  if (signature.keyId != key.keyId) return Verdict::kOtherKey;
  // The global signature covers the 64 signature bytes followed by the comment: a comment of 20
  // characters makes an 84-byte message. This ties the comment to this one signature.
  std::vector<std::uint8_t> signedComment(signature.signature.begin(), signature.signature.end());
  signedComment.insert(signedComment.end(), signature.trustedComment.begin(), signature.trustedComment.end());
  if (!VerifyEd25519(key, signature.globalSignature.data(), signedComment.data(), signedComment.size())) {
    return Verdict::kCommentAltered;
  }
  const std::optional<std::vector<std::uint8_t>> digest = Blake2b512(data);
  if (!digest) return RunCancelled() ? Verdict::kCancelled : Verdict::kUnreadable;
  if (!VerifyEd25519(key, signature.signature.data(), digest->data(), digest->size())) {
    return Verdict::kDataAltered;
  }
  return Verdict::kGenuine;
}

}  // namespace engine::minisign
