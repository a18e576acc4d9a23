/*
 * Gives a transfer's outcome a readable text, worded like libcurl's own error strings. Named
 * results map to fixed sentences; the rest get theirs from UnnamedFailureText, which is handed the
 * whole outcome and not just the result.
 */
#include "http_transport.h"

namespace engine {

std::string TransferFailureText(const TransferOutcome& outcome) {
  switch (outcome.result) {
    // Success has a text too, so an empty string cannot serve as the sign that a transfer went
    // well.
    case TransferResult::kOk: return "No error";
    case TransferResult::kUnsupportedProtocol: return "Unsupported protocol";
    case TransferResult::kBadUrl: return "URL using bad/illegal format or missing URL";
    case TransferResult::kNotBuiltIn:
      return "A requested feature, protocol or option was not found built-in in this libcurl due to a build-time "
             "decision.";
    case TransferResult::kCouldNotResolveHost: return "Couldn't resolve host name";
    case TransferResult::kCouldNotConnect: return "Couldn't connect to server";
    case TransferResult::kPartialFile: return "Transferred a partial file";
    case TransferResult::kHttpError: return "HTTP response code said error";
    case TransferResult::kWriteError: return "Failed writing received data to disk/application";
    case TransferResult::kTimedOut: return "Timeout was reached";
    case TransferResult::kAborted: return "Operation was aborted by an application callback";
    case TransferResult::kTooManyRedirects: return "Number of redirects hit maximum amount";
    case TransferResult::kGotNothing: return "Server returned nothing (no headers, no data)";
    case TransferResult::kSendError: return "Failed sending data to the peer";
    case TransferResult::kReceiveError: return "Failure when receiving data from the peer";
    case TransferResult::kPeerCertificate: return "SSL peer certificate or SSH remote key was not OK";
    case TransferResult::kFileSizeExceeded: return "Maximum file size exceeded";
    // Listed instead of using a default label, so that a compiler that checks enum switches can
    // point out a result added later without a text. Such a result would leave the switch and end
    // in UnnamedFailureText as well.
    case TransferResult::kOtherFailure: break;
  }
  return UnnamedFailureText(outcome);
}

}  // namespace engine
