// The claim a signed archive carries in its trusted comment:
// "product=<id> version=<a.b.c> file=<archive file name>", single spaces, in that
// order; further "key=value" pairs may follow and are ignored.
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct ArchiveExpectation {
  std::string_view productId;
  std::string_view archiveFileName;
  std::string_view oldestVersion;  // "a.b.c": older archives are refused, equal and newer accepted
};

// Empty when `comment` claims the expected product, file name and a version not older
// than the oldest one, else a short reason: "trusted comment malformed" (a pair missing,
// out of order, empty, repeated, or a version that is not three decimal numbers),
// "other product", "other archive file", "older version <a.b.c>"; "installer version
// malformed" when `expected.oldestVersion` itself is not three numbers.
// Read only a comment whose signature verified: the text is believed as it stands.
std::string TrustedCommentProblem(std::string_view comment, const ArchiveExpectation& expected);

// The version a well-formed claim names, written from its numbers ("09.2.190" gives
// "9.2.190"); empty when the claim is malformed. Believed only for a verified comment.
std::string ClaimedVersion(std::string_view comment);

}  // namespace engine
