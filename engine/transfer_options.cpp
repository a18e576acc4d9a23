#include "transfer_options.h"

#include "product/endpoints.h"

namespace engine {

void SetVerifiedTransferOptions(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  if (endpoints::kCaBundle[0] != '\0') curl_easy_setopt(handle, CURLOPT_CAINFO, endpoints::kCaBundle);
  // URLs come from a service's answer: never let one reach a local file or another protocol.
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kRedirectLimit);
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
}

}  // namespace engine
