// A request with an optional form body whose response is collected in memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/transfer_result.h"

namespace engine {

// The response body, kept up to a fixed capacity. Only a prefix is ever kept:
// once a chunk did not fit, every later chunk is dropped too.
struct ResponseBuffer {
  static constexpr int kCapacity = 102400;

  std::unique_ptr<char[]> data;
  int size = 0;
  int capacity = 0;
  bool cut = false;
};

struct HttpRequest {
  std::string method;  // "POST" or "post" sends the body; anything else is a GET
  std::string url;
  ResponseBuffer* response = nullptr;
  std::vector<std::string> extraHeaders;  // empty texts are skipped
  const char* body = nullptr;
  int bodyLength = 0;
  std::string cookieFile;  // read for the request when not empty
  int timeout = 0;         // seconds, connect and whole transfer, when above 0
  bool goesOutWhenCancelled = false;  // the install-end report: still sent after the user left
};

// How the transfer ended; the body so far is in the request's response buffer. Besides its
// own time-out, a request that stalls (the download's stall rule) ends with kTimedOut, and
// one that does not go out when cancelled ends within about a second of the run's cancel
// with kAborted.
TransferResult PerformRequest(HttpRequest request);

}  // namespace engine
