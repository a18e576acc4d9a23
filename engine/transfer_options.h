// Options every transfer carries: peer verification against the build's trust
// anchors, redirects bounded and kept to HTTP and HTTPS (HTTPS only when the URL is
// HTTPS), and no connection used for a second request.
#pragma once

// Before libcurl, which brings in <windows.h> on Windows: winapi.h's settings must hold.
#include "winapi.h"

#include <curl/curl.h>

namespace engine {

// At most this many redirects are followed; a loop ends with CURLE_TOO_MANY_REDIRECTS.
inline constexpr long kRedirectLimit = 10;

// `url` is the transfer's own URL.
void SetVerifiedTransferOptions(CURL* handle, const char* url);

}  // namespace engine
