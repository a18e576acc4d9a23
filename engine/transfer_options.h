// Options every transfer carries: peer verification against the build's trust
// anchors, redirects bounded and kept to HTTP and HTTPS, and the stall limit.
#pragma once

#include <curl/curl.h>

namespace engine {

// At most this many redirects are followed; a loop ends with CURLE_TOO_MANY_REDIRECTS.
inline constexpr long kRedirectLimit = 10;

void SetVerifiedTransferOptions(CURL* handle);

// A transfer slower than the install limits' stall rate for their stall time ends
// with CURLE_OPERATION_TIMEDOUT.
void SetStallLimit(CURL* handle);

}  // namespace engine
