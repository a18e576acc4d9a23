/*
 * Runs one HTTP request through the shared transport and gathers the answer in the caller's
 * buffer. The request is translated into a transfer whose callbacks store body bytes, start the
 * stall watch on connection and decide on each tick whether to go on. What they note in the shared
 * progress state corrects the result afterwards.
 */
#include "engine/http_request.h"

#include <cstdio>
#include <cstring>

#include "engine/http_library.h"
#include "http_transport.h"
#include "run_cancellation.h"
#include "stall_watch.h"

namespace engine {

namespace {

bool CollectResponse(ResponseBuffer& buffer, const char* data, std::size_t n) {
  if (buffer.capacity == 0) {
    buffer.data = std::make_unique<char[]>(ResponseBuffer::kCapacity);
    buffer.capacity = ResponseBuffer::kCapacity;
  }
  // Chunks are kept whole or dropped: after the first that does not fit, later ones are dropped
  // too, even if small enough, so the buffer holds an unbroken beginning of the answer. Returning
  // true lets the transfer finish regardless.
  if (buffer.cut || static_cast<std::size_t>(buffer.size) + n > static_cast<std::size_t>(buffer.capacity)) {
    buffer.cut = true;
  } else {
    std::memcpy(buffer.data.get() + buffer.size, data, n);
    buffer.size += static_cast<int>(n);
  }
  return true;
}

std::vector<std::string> NonEmpty(const std::vector<std::string>& headers) {
  std::vector<std::string> kept;
  for (const std::string& header : headers) {
    if (!header.empty()) kept.push_back(header);
  }
  return kept;
}

// The state the callbacks of one request share.
struct RequestProgress {
  StallWatch stallWatch;
  bool stalled = false;
};

// Called about once a second even while nothing arrives.
bool KeepGoing(RequestProgress& request, bool goesOutWhenCancelled, const TransferProgress& progress) {
  // A cancel leaves `stalled` false, so it is not reported as a timeout.
  if (!goesOutWhenCancelled && RunCancelled()) return false;
  request.stalled = request.stallWatch.Stalled(progress.received);
  return !request.stalled;
}

// The callbacks hold references to `progress` and the response buffer, so both must outlive the
// transfer; `request.response` must not be null.
TransferDescription RequestTransfer(const HttpRequest& request, RequestProgress& progress) {
  TransferDescription transfer;
  transfer.url = request.url;
  transfer.post = request.method == "post" || request.method == "POST";
  if (transfer.post) {
    transfer.body = request.body;
    transfer.bodyLength = static_cast<std::size_t>(request.bodyLength);
  }
  transfer.extraHeaders = NonEmpty(request.extraHeaders);
  transfer.cookieFile = request.cookieFile;
  // A timeout of 5 allows 5000 ms to connect and 5 seconds overall; zero or less leaves the
  // transfer's defaults.
  if (request.timeout > 0) {
    transfer.connectTimeoutMs = request.timeout * 1000L;
    transfer.timeoutSeconds = request.timeout;
  }
  transfer.trace = true;
  ResponseBuffer& response = *request.response;
  transfer.onBody = [&response](const char* data, std::size_t size) { return CollectResponse(response, data, size); };
  transfer.onConnected = [&progress] { progress.stallWatch.Start(0); };
  const bool goesOutWhenCancelled = request.goesOutWhenCancelled;
  transfer.onTick = [&progress, goesOutWhenCancelled](const TransferProgress& now) {
    return KeepGoing(progress, goesOutWhenCancelled, now);
  };
  return transfer;
}

}  // namespace

TransferResult PerformRequest(HttpRequest request) {
  engine::EnsureHttpLibraryReady();
  RequestProgress progress;
  TransferOutcome outcome = PerformTransfer(RequestTransfer(request, progress));
  // The stall was ended by our own callback, so the transport's result is replaced before it is
  // logged and returned.
  if (progress.stalled) outcome.result = TransferResult::kTimedOut;
  if (outcome.result != TransferResult::kOk) {
    std::printf("curl_wasy_perform error = %s", TransferFailureText(outcome).c_str());
  }
  return outcome.result;
}

}  // namespace engine
