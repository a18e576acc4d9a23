// One HTTP transfer through the platform's HTTP library, libcurl on Linux and WinHTTP on
// Windows; the build picks the backend. The backend connects, checks the peer against the
// build's trust anchors, follows redirects (at most kRedirectLimit, HTTP and HTTPS only,
// HTTPS only from an HTTPS URL, never on a connection used before) and hands the body on.
// What the body is for and when to give up is the caller's, through the callbacks, which
// all run on the calling thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/transfer_result.h"

namespace engine {

// At most this many redirects are followed; one more ends with kTooManyRedirects.
inline constexpr int kRedirectLimit = 10;

// The body so far against the size the answer announced (0 when it announced none).
struct TransferProgress {
  std::uint64_t announced = 0;
  std::uint64_t received = 0;
};

struct TransferDescription {
  std::string url;
  bool post = false;  // sends the body as a form; otherwise a GET
  const char* body = nullptr;
  std::size_t bodyLength = 0;
  std::vector<std::string> extraHeaders;  // whole header lines, none empty
  std::string cookieFile;                 // read for the transfer when not empty
  long connectTimeoutMs = 0;              // above 0: connecting, TLS included, may take this long
  long timeoutSeconds = 0;                // above 0: the whole transfer may take this long (kTimedOut)
  // A status of 400 or more ends the transfer with kHttpError before any of its body is passed on.
  bool failOnHttpError = false;
  // Above 0: an answer announcing a larger body ends with kFileSizeExceeded before any of it is passed on.
  std::uint64_t maxAnnouncedBytes = 0;
  bool trace = false;  // the library's own trace of the transfer on the standard error stream, where it has one

  // Each piece of the final answer's body in order; false ends the transfer with kWriteError.
  std::function<bool(const char* data, std::size_t size)> onBody;
  // A connection is made (TLS included) and its request is about to leave; again for each redirect.
  std::function<void()> onConnected;
  // About once a second, also while nothing arrives, and after body pieces; false ends the
  // transfer with kAborted within about a second.
  std::function<bool(const TransferProgress& progress)> onTick;
};

struct TransferOutcome {
  TransferResult result = TransferResult::kOk;
  long httpStatus = 0;            // the last answer's status; 0 when none came
  unsigned long libraryError = 0;  // the library's own number for a failure without a name of its own
};

TransferOutcome PerformTransfer(const TransferDescription& transfer);

// The failure as libcurl words it ("Couldn't connect to server"); one that libcurl has no
// name for in the backend's words, with the library's number.
std::string TransferFailureText(const TransferOutcome& outcome);

// The backend's words for a failure that TransferResult does not name.
std::string UnnamedFailureText(const TransferOutcome& outcome);

}  // namespace engine
