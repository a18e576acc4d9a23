#include "minisign.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "run_cancellation.h"

namespace engine::minisign {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::size_t kReadChunk = 1u << 20;

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Strict base64: whole quads, valid characters, padding only at the end.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0 || text.size() > 4096) return std::nullopt;
  const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
  if (text.substr(0, text.size() - padding).find('=') != std::string_view::npos) return std::nullopt;
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
  const int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(length) - padding);
  return bytes;
}

// The text's lines without their line ends ("\n" or "\r\n").
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool VerifyEd25519(const PublicKey& key, const std::uint8_t* signature, const std::uint8_t* message,
                   std::size_t size) {
  std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.key.data(), key.key.size()));
  std::unique_ptr<EVP_MD_CTX, MdContextFree> context(EVP_MD_CTX_new());
  if (!pkey || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) {
    return false;
  }
  return EVP_DigestVerify(context.get(), signature, 64, message, size) == 1;
}

// Calls `consume` with the data's bytes in order; false when reading failed. The next
// chunk is read on a helper thread while `consume` works on this one, so reading and
// hashing overlap; where no thread can be started, it is read when it is wanted.
template <typename Consumer>
bool ReadAll(zip::Source& data, const Consumer& consume) {
  std::array<std::vector<std::uint8_t>, 2> chunks{std::vector<std::uint8_t>(kReadChunk),
                                                  std::vector<std::uint8_t>(kReadChunk)};
  const auto readAt = [&data](std::uint64_t offset, std::vector<std::uint8_t>& chunk) {
    return data.ReadAt(offset, chunk.data(), chunk.size());
  };
  std::uint64_t offset = 0;
  std::int64_t read = readAt(offset, chunks[0]);
  for (std::size_t current = 0; read > 0; current ^= 1) {
    offset += static_cast<std::uint64_t>(read);
    std::future<std::int64_t> next =
        std::async(std::launch::async | std::launch::deferred, readAt, offset, std::ref(chunks[current ^ 1]));
    if (!consume(chunks[current].data(), static_cast<std::size_t>(read))) return false;
    read = next.get();
  }
  return read == 0;
}

std::optional<std::vector<std::uint8_t>> Blake2b512(zip::Source& data) {
  std::unique_ptr<EVP_MD_CTX, MdContextFree> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_blake2b512(), nullptr) != 1) return std::nullopt;
  const bool read = ReadAll(data, [&](const std::uint8_t* bytes, std::size_t size) {
    return !RunCancelled() && EVP_DigestUpdate(context.get(), bytes, size) == 1;
  });
  std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  if (!read || EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) return std::nullopt;
  digest.resize(length);
  return digest;
}

}  // namespace

std::optional<PublicKey> ParsePublicKey(std::string_view base64Line) {
  const std::optional<std::vector<std::uint8_t>> bytes = DecodeBase64(base64Line);
  if (!bytes || bytes->size() != 42 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') return std::nullopt;
  PublicKey key;
  std::copy_n(bytes->begin() + 2, 8, key.keyId.begin());
  std::copy_n(bytes->begin() + 10, 32, key.key.begin());
  return key;
}

std::optional<Signature> ParseSignature(std::string_view text) {
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) || !lines[2].starts_with(kTrustedPrefix)) {
    return std::nullopt;
  }
  for (std::size_t extra = 4; extra < lines.size(); ++extra) {
    if (!lines[extra].empty()) return std::nullopt;
  }
  const std::optional<std::vector<std::uint8_t>> body = DecodeBase64(lines[1]);
  const std::optional<std::vector<std::uint8_t>> global = DecodeBase64(lines[3]);
  if (!body || body->size() != 74 || !global || global->size() != 64 || (*body)[0] != 'E') return std::nullopt;
  Signature signature;
  if ((*body)[1] == 'D') {
    signature.prehashed = true;
  } else if ((*body)[1] != 'd') {
    return std::nullopt;
  }
  std::copy_n(body->begin() + 2, 8, signature.keyId.begin());
  std::copy_n(body->begin() + 10, 64, signature.signature.begin());
  signature.trustedComment = std::string(lines[2].substr(kTrustedPrefix.size()));
  std::copy(global->begin(), global->end(), signature.globalSignature.begin());
  return signature;
}

Verdict Verify(const PublicKey& key, const Signature& signature, zip::Source& data) {
  if (!signature.prehashed) return Verdict::kLegacyForm;
  if (signature.keyId != key.keyId) return Verdict::kOtherKey;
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
