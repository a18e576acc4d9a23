#include "engine/http_request.h"

#include <cstdio>
#include <cstring>

#include "engine/http_library.h"
#include "engine/install_limits.h"
#include "run_cancellation.h"
#include "transfer_options.h"

namespace engine {

namespace {

size_t CollectResponse(char* data, size_t itemSize, size_t itemCount, void* bufferPointer) {
  auto* buffer = static_cast<ResponseBuffer*>(bufferPointer);
  const size_t n = itemSize * itemCount;
  if (buffer->capacity == 0) {
    buffer->data = std::make_unique<char[]>(ResponseBuffer::kCapacity);
    buffer->capacity = ResponseBuffer::kCapacity;
  }
  if (buffer->cut || static_cast<size_t>(buffer->size) + n > static_cast<size_t>(buffer->capacity)) {
    buffer->cut = true;
  } else {
    std::memcpy(buffer->data.get() + buffer->size, data, n);
    buffer->size += static_cast<int>(n);
  }
  return n;
}

curl_slist* HeaderList(const std::vector<std::string>& extraHeaders) {
  curl_slist* list = nullptr;
  for (const std::string& header : extraHeaders) {
    if (!header.empty()) list = curl_slist_append(list, header.c_str());
  }
  return list;
}

void SetBody(CURL* handle, const HttpRequest& request) {
  if (request.method == "post" || request.method == "POST") {
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.bodyLength));
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body);
  } else {
    curl_easy_setopt(handle, CURLOPT_POST, 0L);
  }
}

// libcurl's own check, which a server sending a burst now and then can outwit; every
// caller's time-out bounds the request anyway.
void SetStallLimit(CURL* handle) {
  const engine::InstallLimits& limits = engine::CurrentInstallLimits();
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, limits.stallBytesPerSecond);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
}

// libcurl calls it about once a second even while nothing arrives.
int StopWhenCancelled(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return RunCancelled() ? 1 : 0; }

void SetCancellation(CURL* handle, const HttpRequest& request) {
  if (request.goesOutWhenCancelled) return;
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, StopWhenCancelled);
}

}  // namespace

CURLcode PerformRequest(HttpRequest request) {
  engine::EnsureHttpLibraryReady();
  CURL* handle = curl_easy_init();
  curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl_slist* headers = HeaderList(request.extraHeaders);
  if (headers) curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
  SetBody(handle, request);
  engine::SetVerifiedTransferOptions(handle, request.url.c_str());
  SetStallLimit(handle);
  SetCancellation(handle, request);
  curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, CollectResponse);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, request.response);
  if (request.timeout > 0) {
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.timeout));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(request.timeout));
  }
  if (!request.cookieFile.empty()) curl_easy_setopt(handle, CURLOPT_COOKIEFILE, request.cookieFile.c_str());
  const CURLcode result = curl_easy_perform(handle);
  if (result != CURLE_OK) std::printf("curl_wasy_perform error = %s", curl_easy_strerror(result));
  curl_slist_free_all(headers);
  curl_easy_cleanup(handle);
  return result;
}

}  // namespace engine
