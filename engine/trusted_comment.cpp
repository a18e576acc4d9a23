#include "engine/trusted_comment.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

namespace {

using Version = std::array<std::uint32_t, 3>;

constexpr char kMalformed[] = "trusted comment malformed";
constexpr std::array<std::string_view, 3> kClaimKeys = {"product", "version", "file"};
constexpr std::size_t kProduct = 0, kVersion = 1, kFile = 2;

struct Pair {
  std::string_view key;
  std::string_view value;
};

// "key=value" with neither side empty.
std::optional<Pair> SplitPair(std::string_view word) {
  const std::size_t equals = word.find('=');
  if (equals == std::string_view::npos || equals == 0 || equals + 1 == word.size()) return std::nullopt;
  return Pair{word.substr(0, equals), word.substr(equals + 1)};
}

// The pairs between single spaces; nullopt when any word is no pair (so also for
// a leading, trailing or doubled space).
std::optional<std::vector<Pair>> SplitPairs(std::string_view comment) {
  std::vector<Pair> pairs;
  for (;;) {
    const std::size_t space = comment.find(' ');
    const std::optional<Pair> pair = SplitPair(comment.substr(0, space));
    if (!pair) return std::nullopt;
    pairs.push_back(*pair);
    if (space == std::string_view::npos) return pairs;
    comment.remove_prefix(space + 1);
  }
}

// The claim's keys come first, in order; a later pair repeating one of them would
// leave two readings of the claim.
bool ClaimKeysInPlace(const std::vector<Pair>& pairs) {
  if (pairs.size() < kClaimKeys.size()) return false;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const bool claimKey = std::find(kClaimKeys.begin(), kClaimKeys.end(), pairs[i].key) != kClaimKeys.end();
    if (i < kClaimKeys.size() ? pairs[i].key != kClaimKeys[i] : claimKey) return false;
  }
  return true;
}

// Exactly three numbers separated by dots, decimal digits only, each within 32 bits.
std::optional<Version> ParseVersion(std::string_view text) {
  Version version{};
  for (std::size_t part = 0; part < version.size(); ++part) {
    const bool last = part + 1 == version.size();
    const std::size_t dot = text.find('.');
    if ((dot == std::string_view::npos) != last) return std::nullopt;
    const std::string_view digits = text.substr(0, dot);
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, version[part]);
    if (error != std::errc() || stop != end) return std::nullopt;
    if (!last) text.remove_prefix(dot + 1);
  }
  return version;
}

// Written from the numbers, so leading zeros cannot make a reason of any length.
std::string VersionText(const Version& version) {
  return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]);
}

}  // namespace

std::string ClaimedVersion(std::string_view comment) {
  const std::optional<std::vector<Pair>> pairs = SplitPairs(comment);
  if (!pairs || !ClaimKeysInPlace(*pairs)) return "";
  const std::optional<Version> version = ParseVersion((*pairs)[kVersion].value);
  return version ? VersionText(*version) : "";
}

std::string TrustedCommentProblem(std::string_view comment, const ArchiveExpectation& expected) {
  const std::optional<Version> oldest = ParseVersion(expected.oldestVersion);
  if (!oldest) return "installer version malformed";
  const std::optional<std::vector<Pair>> pairs = SplitPairs(comment);
  if (!pairs || !ClaimKeysInPlace(*pairs)) return kMalformed;
  const std::optional<Version> version = ParseVersion((*pairs)[kVersion].value);
  if (!version) return kMalformed;
  if ((*pairs)[kProduct].value != expected.productId) return "other product";
  if ((*pairs)[kFile].value != expected.archiveFileName) return "other archive file";
  if (*version < *oldest) return "older version " + VersionText(*version);
  return "";
}

}  // namespace engine
