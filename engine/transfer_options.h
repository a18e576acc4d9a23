// Options every transfer carries: peer verification against the build's trust
// anchors, and redirects bounded and kept to HTTP and HTTPS.
#pragma once

// Before libcurl, which brings in <windows.h> on Windows: winapi.h's settings must hold.
#include "winapi.h"

#include <curl/curl.h>

namespace engine {

// At most this many redirects are followed; a loop ends with CURLE_TOO_MANY_REDIRECTS.
inline constexpr long kRedirectLimit = 10;

void SetVerifiedTransferOptions(CURL* handle);

}  // namespace engine
