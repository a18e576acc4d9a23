// The Linux build only: the texts the transport gives on every platform are libcurl's own.
#include <curl/curl.h>

#include <gtest/gtest.h>

#include "http_transport.h"

namespace {

using engine::TransferResult;

TEST(TransferFailureText, NamesEachResultInLibcurlsWords) {
  for (const TransferResult result :
       {TransferResult::kOk, TransferResult::kUnsupportedProtocol, TransferResult::kBadUrl, TransferResult::kNotBuiltIn,
        TransferResult::kCouldNotResolveHost, TransferResult::kCouldNotConnect, TransferResult::kPartialFile,
        TransferResult::kHttpError, TransferResult::kWriteError, TransferResult::kTimedOut, TransferResult::kAborted,
        TransferResult::kTooManyRedirects, TransferResult::kGotNothing, TransferResult::kSendError, TransferResult::kReceiveError,
        TransferResult::kPeerCertificate, TransferResult::kFileSizeExceeded}) {
    const auto code = static_cast<CURLcode>(result);
    EXPECT_EQ(engine::TransferFailureText({result, 0, static_cast<unsigned long>(code)}), curl_easy_strerror(code))
        << static_cast<int>(result);
  }
  // libcurl's other results keep their own number and text.
  const TransferResult other = static_cast<TransferResult>(CURLE_SSL_CONNECT_ERROR);
  EXPECT_EQ(engine::TransferFailureText({other, 0, CURLE_SSL_CONNECT_ERROR}), curl_easy_strerror(CURLE_SSL_CONNECT_ERROR));
}

}  // namespace
