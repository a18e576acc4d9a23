#include "transfer_options.h"

#include "http_transport.h"
#include "product/endpoints.h"

namespace engine {

namespace {

bool StartsWithHttps(const char* url) { return url && curl_strnequal(url, "https:", 6); }

}  // namespace

void SetVerifiedTransferOptions(CURL* handle, const char* url) {
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  if (endpoints::kCaBundle[0] != '\0') curl_easy_setopt(handle, CURLOPT_CAINFO, endpoints::kCaBundle);
  // URLs come from a service's answer: never let one reach a local file or another protocol.
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, static_cast<long>(kRedirectLimit));
  // What was asked over TLS is never sent or answered in clear.
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, StartsWithHttps(url) ? "https" : "http,https");
  // libcurl reuses a connection for a redirect even when the answer before left bytes
  // on it past its Content-Length; those bytes would be read as the next answer.
  curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
}

}  // namespace engine
