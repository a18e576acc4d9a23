// Whether a downloaded archive is the one the maker signed with minisign.
#pragma once

#include <string>
#include <string_view>

#include "winapi.h"
#include "zip/source.h"

// Empty when `archive` carries a good signature by the key `publicKeyLine`
// (the base64 line of a minisign .pub), else a short reason: "signature missing",
// "signature malformed", "signed by another key", "archive altered",
// "trusted comment altered", "archive unreadable", "signing key malformed".
std::string ArchiveSignatureProblem(zip::Source& archive, std::string_view signatureText,
                                    std::string_view publicKeyLine);

// Fetches `<archiveUrl>.minisig` with the request transport and checks the
// archive read through `archiveFile` against the compiled-in signing key.
// Empty when it is genuine, else the reason as above.
std::string ArchiveAuthenticityProblem(HANDLE archiveFile, const std::string& archiveUrl);
