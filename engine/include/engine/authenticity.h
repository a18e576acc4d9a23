// Whether a downloaded archive is the one the maker signed with minisign.
#pragma once

#include <string>
#include <string_view>

#include "winapi.h"
#include "zip/source.h"

namespace engine {

// Empty when `archive` carries a good prehashed signature by the key `publicKeyLine`
// (the base64 line of a minisign .pub) whose trusted comment claims this product,
// its archive file name and a version not older than the installer's own; else a
// short reason: "signature missing", "signature malformed", "signature form not
// accepted" (the legacy form, refused unread), "signed by another key", "archive
// altered", "trusted comment altered", "archive unreadable", "signing key malformed",
// "cancelled by user" (the run was cancelled during the hash), or one of
// TrustedCommentProblem's (trusted_comment.h).
std::string ArchiveSignatureProblem(zip::Source& archive, std::string_view signatureText,
                                    std::string_view publicKeyLine);

// Fetches the signature next to the archive (SignatureUrl) with the request transport
// and checks the archive read through `archiveFile` against the compiled-in signing
// key. Empty when it is genuine, with `verifiedVersion` set to the version its
// verified trusted comment names (left alone otherwise); else the reason as above,
// "signature missing" for an archive URL that does not parse, or "cancelled by user"
// when the run was cancelled during the fetch or the hash.
std::string ArchiveAuthenticityProblem(HANDLE archiveFile, const std::string& archiveUrl,
                                       std::string& verifiedVersion);

}  // namespace engine
