// WinHTTP's error numbers as the transfer results libcurl would give for the same failures.
#include "winhttp/failure_result.h"

#include <string>

#include "http_transport.h"

namespace engine {

TransferResult ResultOfWinHttpError(DWORD error, bool answeredNothing) {
  switch (error) {
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME: return TransferResult::kUnsupportedProtocol;
    case ERROR_WINHTTP_INVALID_URL: return TransferResult::kBadUrl;
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: return TransferResult::kCouldNotResolveHost;
    case ERROR_WINHTTP_CANNOT_CONNECT: return TransferResult::kCouldNotConnect;
    case ERROR_WINHTTP_TIMEOUT: return TransferResult::kTimedOut;
    case ERROR_WINHTTP_OPERATION_CANCELLED: return TransferResult::kAborted;
    case ERROR_WINHTTP_CONNECTION_ERROR: return TransferResult::kReceiveError;
    // Any answer that cannot be parsed; only one without a byte is libcurl's empty reply.
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return answeredNothing ? TransferResult::kGotNothing : TransferResult::kOtherFailure;
    // Every refusal of the peer's TLS reads alike: Windows and Wine give different numbers for the same one.
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE: return TransferResult::kPeerCertificate;
    default: return TransferResult::kOtherFailure;
  }
}

std::string UnnamedFailureText(const TransferOutcome& outcome) {
  return "WinHTTP error " + std::to_string(outcome.libraryError);
}

}  // namespace engine
