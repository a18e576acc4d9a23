// How a transfer ended. The numbers are libcurl's result codes for the same ends on every
// platform, so that logs and the install-end report read alike from both builds.
#pragma once

namespace engine {

enum class TransferResult : int {
  kOk = 0,
  kUnsupportedProtocol = 1,
  kBadUrl = 3,
  kNotBuiltIn = 4,
  kCouldNotResolveHost = 6,
  kCouldNotConnect = 7,
  kPartialFile = 18,
  kHttpError = 22,
  kWriteError = 23,
  kTimedOut = 28,
  kAborted = 42,
  kTooManyRedirects = 47,
  kGotNothing = 52,
  kSendError = 55,
  kReceiveError = 56,
  kPeerCertificate = 60,
  kFileSizeExceeded = 63,
  // On Windows, a failure libcurl has no name for; on Linux every other libcurl code keeps its number.
  kOtherFailure = 1000,
};

}  // namespace engine
