// Options every transfer carries: peer verification against the build's trust
// anchors, redirects bounded and kept to HTTP and HTTPS (HTTPS only when the URL is
// HTTPS), and no connection used for a second request.
#pragma once

#include <curl/curl.h>

namespace engine {

// `url` is the transfer's own URL.
void SetVerifiedTransferOptions(CURL* handle, const char* url);

}  // namespace engine
