// minisign public keys and signatures (Ed25519), verified with libgcrypt.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zip/source.h"

namespace engine::minisign {

using KeyId = std::array<std::uint8_t, 8>;

struct PublicKey {
  KeyId keyId;
  std::array<std::uint8_t, 32> key;
};

struct Signature {
  bool prehashed = false;  // "ED": over the BLAKE2b-512 of the data; "Ed" (legacy): over the data itself
  KeyId keyId;
  std::array<std::uint8_t, 64> signature;
  std::string trustedComment;
  std::array<std::uint8_t, 64> globalSignature;  // over signature + trusted comment
};

// The base64 line of a .pub file ("Ed", key id, key). Nullopt when malformed.
std::optional<PublicKey> ParsePublicKey(std::string_view base64Line);

// A .minisig file: untrusted comment, signature, trusted comment, global signature.
std::optional<Signature> ParseSignature(std::string_view text);

enum class Verdict {
  kGenuine,
  kLegacyForm,       // "Ed": verifying it would take the whole data into memory
  kOtherKey,         // key ids differ
  kDataAltered,      // the signature does not cover these bytes
  kCommentAltered,   // the trusted comment does not match its signature
  kUnreadable,       // the data could not be read
  kCancelled,        // the run was cancelled while the data was read
};

// Checks the form, the key id and the trusted comment's signature first, then reads
// `data` from its start to its end: a signature refused by those costs no reading.
// Reading stops after the chunk in hand once the run is cancelled.
Verdict Verify(const PublicKey& key, const Signature& signature, zip::Source& data);

}  // namespace engine::minisign
