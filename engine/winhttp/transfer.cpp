// The transport on WinHTTP in asynchronous mode. Redirects are followed here rather than by
// WinHTTP, so that each goes out on a new connection and the scheme rule is the transport's.
#include "winapi.h"

#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "http_transport.h"
#include "url_parts.h"
#include "winhttp/async_request.h"
#include "winhttp/carried_trust.h"
#include "winhttp/failure_result.h"
#include "winhttp/session.h"
#include "winhttp/wide_text.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kTickMs = 1000;
// The most one read asks for; a read asks for what has arrived, so that a stop never loses it.
constexpr DWORD kReadPieceBytes = 1024 * 1024;
// WinHTTP's own connect time-out stays behind the transfer's, which ends the wait with its own result.
constexpr int kLibraryConnectGraceMs = 2000;
constexpr int kLibraryDefaultConnectMs = 60000;
constexpr char kFormContentType[] = "Content-Type: application/x-www-form-urlencoded";

// What ended a transfer early, or nothing while it goes on.
using Stop = std::optional<TransferOutcome>;

TransferOutcome Failed(TransferResult result, DWORD error = 0, long status = 0) {
  return {result, status, error};
}

TransferOutcome FailedWith(DWORD error, bool answeredNothing = false) {
  return Failed(ResultOfWinHttpError(error, answeredNothing), error);
}

// The caller's say between waits, and the transfer's own deadlines.
class Pacer {
 public:
  explicit Pacer(const TransferDescription& transfer)
      : transfer_(transfer),
        deadline_(transfer.timeoutSeconds > 0 ? std::optional(Clock::now() + std::chrono::seconds(transfer.timeoutSeconds))
                                              : std::nullopt) {}

  void StartHop() {
    connectDeadline_.reset();
    if (transfer_.connectTimeoutMs > 0) connectDeadline_ = Clock::now() + std::chrono::milliseconds(transfer_.connectTimeoutMs);
    connectionReported_ = false;
  }

  // Tells the caller of a new connection once, on this thread.
  void NoteConnection(bool connected) {
    if (!connected || connectionReported_) return;
    connectionReported_ = true;
    connectDeadline_.reset();
    transfer_.onConnected();
  }

  Stop Tick() {
    lastTick_ = Clock::now();
    if (!transfer_.onTick(progress)) return Failed(TransferResult::kAborted);
    if ((deadline_ && lastTick_ >= *deadline_) || (connectDeadline_ && lastTick_ >= *connectDeadline_)) {
      return Failed(TransferResult::kTimedOut);
    }
    return std::nullopt;
  }

  bool TickDue() const { return Clock::now() - lastTick_ >= std::chrono::milliseconds(kTickMs); }

  TransferProgress progress;

 private:
  const TransferDescription& transfer_;
  const std::optional<Clock::time_point> deadline_;
  std::optional<Clock::time_point> connectDeadline_;
  bool connectionReported_ = false;
  Clock::time_point lastTick_ = Clock::now();
};

// Waits for the operation started on `request` to complete, asking the caller about once a
// second meanwhile; a stop closes the request, which cancels the operation.
Stop WaitFor(AsyncRequest& request, Pacer& pacer, DWORD expected, Completion& completion) {
  for (;;) {
    const bool completed = request.Wait(pacer.TickDue() ? 0 : kTickMs, completion);
    pacer.NoteConnection(request.connected());
    if (request.certificateRefused()) return Failed(TransferResult::kPeerCertificate);
    if (completed && completion.status == WINHTTP_CALLBACK_STATUS_REQUEST_ERROR) {
      return FailedWith(completion.error, completion.failedCall == API_RECEIVE_RESPONSE && request.answeredNothing());
    }
    if (completed && completion.status == expected) return std::nullopt;
    if (!completed || pacer.TickDue()) {
      if (Stop stop = pacer.Tick()) return stop;
    }
  }
}

// Starts an operation (its call returns FALSE when it could not start) and waits for it.
template <typename Start>
Stop Run(AsyncRequest& request, Pacer& pacer, DWORD expected, Completion& completion, Start start) {
  if (!start()) return FailedWith(GetLastError());
  return WaitFor(request, pacer, expected, completion);
}

std::wstring HeaderBlock(const TransferDescription& transfer, bool post) {
  std::string block;
  for (const std::string& header : transfer.extraHeaders) block += header + "\r\n";
  if (post) block += std::string(kFormContentType) + "\r\n";
  return WideText(block);
}

std::optional<std::wstring> TextHeader(HINTERNET request, DWORD query) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, query, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size, WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  text.resize(size / sizeof(wchar_t));
  return text;
}

std::string NarrowText(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  std::string text(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), static_cast<int>(text.size()), nullptr, nullptr);
  return text;
}

long StatusOf(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof status;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                      &status, &size, WINHTTP_NO_HEADER_INDEX);
  return static_cast<long>(status);
}

// The announced body size; 0 when the answer announced none.
std::uint64_t AnnouncedLength(HINTERNET request) {
  const std::optional<std::wstring> length = TextHeader(request, WINHTTP_QUERY_CONTENT_LENGTH);
  return length ? std::wcstoull(length->c_str(), nullptr, 10) : 0;
}

bool IsRedirect(long status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

// One request and its answer: a redirect's location, or the transfer's end.
struct HopEnd {
  std::optional<TransferOutcome> outcome;
  long status = 0;
  std::string location;
};

HopEnd Ended(const TransferOutcome& outcome) {
  HopEnd end;
  end.outcome = outcome;
  return end;
}

// A body longer than it announced is cut to the announced size, as libcurl cuts it.
DWORD PieceLimit(const TransferProgress& progress) {
  if (progress.announced == 0) return kReadPieceBytes;
  return static_cast<DWORD>(std::min<std::uint64_t>(kReadPieceBytes, progress.announced - progress.received));
}

// The final answer's body, piece by piece as it has arrived.
TransferOutcome ReadBody(AsyncRequest& request, Pacer& pacer, const TransferDescription& transfer, long status) {
  std::vector<char> buffer(kReadPieceBytes);
  Completion completion;
  for (;;) {
    if (Stop stop = Run(request, pacer, WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE, completion,
                        [&] { return WinHttpQueryDataAvailable(request.handle(), nullptr); })) {
      stop->httpStatus = status;
      return *stop;
    }
    if (completion.bytes == 0) break;
    const DWORD wanted = std::min(completion.bytes, PieceLimit(pacer.progress));
    if (Stop stop = Run(request, pacer, WINHTTP_CALLBACK_STATUS_READ_COMPLETE, completion,
                        [&] { return WinHttpReadData(request.handle(), buffer.data(), wanted, nullptr); })) {
      stop->httpStatus = status;
      return *stop;
    }
    if (completion.bytes == 0) break;
    pacer.progress.received += completion.bytes;
    if (!transfer.onBody(buffer.data(), completion.bytes)) return Failed(TransferResult::kWriteError, 0, status);
    if (Stop stop = pacer.Tick()) {
      stop->httpStatus = status;
      return *stop;
    }
    if (pacer.progress.announced > 0 && pacer.progress.received == pacer.progress.announced) break;
  }
  if (pacer.progress.announced > 0 && pacer.progress.received < pacer.progress.announced) {
    return Failed(TransferResult::kPartialFile, 0, status);
  }
  return {TransferResult::kOk, status, 0};
}

// The body leaves only once the request went out to a peer that passed the trust check:
// Wine sends a request's first bytes even when the check closed it.
Stop SendBody(AsyncRequest& request, Pacer& pacer, const char* body, DWORD length) {
  Completion completion;
  for (DWORD sent = 0; sent < length; sent += completion.bytes) {
    if (Stop stop = Run(request, pacer, WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE, completion, [&] {
          return WinHttpWriteData(request.handle(), body + sent, length - sent, nullptr);
        })) {
      return stop;
    }
    if (completion.bytes == 0) return Failed(TransferResult::kSendError);
  }
  return std::nullopt;
}

bool PrepareRequest(HINTERNET request, bool secure) {
  DWORD features = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_KEEP_ALIVE | WINHTTP_DISABLE_COOKIES;
  if (!WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features)) return false;
  if (!secure || !CarriesCa()) return true;
  // The carried CA is checked instead, when the certificate is there (async_request.cpp).
  DWORD security = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
  return WinHttpSetOption(request, WINHTTP_OPTION_SECURITY_FLAGS, &security, sizeof security);
}

HopEnd PerformHop(HINTERNET session, const UrlParts& url, bool post, const TransferDescription& transfer, Pacer& pacer) {
  const bool secure = url.scheme == "https";
  std::string host = url.host;
  if (host.size() >= 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
  const INTERNET_PORT port = url.port.empty() ? (secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT)
                                              : static_cast<INTERNET_PORT>(std::stoul(url.port));
  const InternetHandle connection(WinHttpConnect(session, WideText(host).c_str(), port, 0));
  if (!connection) return Ended(FailedWith(GetLastError()));
  const std::string object = url.path + (url.query && !url.query->empty() ? "?" + *url.query : "");
  AsyncRequest request(connection.get(), post ? L"POST" : L"GET", WideText(object), secure, WideText(host));
  if (!request.handle() || !PrepareRequest(request.handle(), secure)) return Ended(FailedWith(GetLastError()));
  pacer.StartHop();
  pacer.progress = {};
  const std::wstring headers = HeaderBlock(transfer, post);
  const DWORD bodyLength = post ? static_cast<DWORD>(transfer.bodyLength) : 0;
  Completion completion;
  if (Stop stop = Run(request, pacer, WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE, completion, [&] {
        return WinHttpSendRequest(request.handle(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                                  static_cast<DWORD>(headers.size()), WINHTTP_NO_REQUEST_DATA, 0, bodyLength,
                                  request.context());
      })) {
    return Ended(*stop);
  }
  if (Stop stop = SendBody(request, pacer, post ? transfer.body : nullptr, bodyLength)) return Ended(*stop);
  if (Stop stop = Run(request, pacer, WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE, completion,
                      [&] { return WinHttpReceiveResponse(request.handle(), nullptr); })) {
    return Ended(*stop);
  }
  const long status = StatusOf(request.handle());
  if (IsRedirect(status)) {
    if (const std::optional<std::wstring> location = TextHeader(request.handle(), WINHTTP_QUERY_LOCATION)) {
      HopEnd redirect;
      redirect.status = status;
      redirect.location = NarrowText(*location);
      return redirect;
    }
  }
  if (transfer.failOnHttpError && status >= 400) return Ended(Failed(TransferResult::kHttpError, 0, status));
  pacer.progress.announced = AnnouncedLength(request.handle());
  if (transfer.maxAnnouncedBytes > 0 && pacer.progress.announced > transfer.maxAnnouncedBytes) {
    return Ended(Failed(TransferResult::kFileSizeExceeded, 0, status));
  }
  return Ended(ReadBody(request, pacer, transfer, status));
}

bool IsHttpScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

// The URL's first check: nothing but HTTP and HTTPS ever goes out.
std::optional<TransferOutcome> RefusedUrl(const std::optional<UrlParts>& url) {
  if (url && !IsHttpScheme(url->scheme)) return Failed(TransferResult::kUnsupportedProtocol);
  if (!url || url->host.empty()) return Failed(TransferResult::kBadUrl);
  return std::nullopt;
}

bool SessionTimeouts(HINTERNET session, const TransferDescription& transfer) {
  // Reads and writes wait for ever here: the stall rule and the caller's time-out end them.
  const int connectMs =
      transfer.connectTimeoutMs > 0 ? static_cast<int>(transfer.connectTimeoutMs) + kLibraryConnectGraceMs : kLibraryDefaultConnectMs;
  return WinHttpSetTimeouts(session, 0, connectMs, 0, 0);
}

}  // namespace

TransferOutcome PerformTransfer(const TransferDescription& transfer) {
  std::optional<UrlParts> url = ParseUrl(transfer.url);
  const bool startedSecure = url && url->scheme == "https";
  if (std::optional<TransferOutcome> refused = RefusedUrl(url)) return *refused;
  if (!transfer.cookieFile.empty()) return Failed(TransferResult::kNotBuiltIn);
  const InternetHandle session = OpenSession();
  if (!session || !SessionTimeouts(session.get(), transfer)) return FailedWith(GetLastError());
  Pacer pacer(transfer);
  bool post = transfer.post;
  for (int redirects = 0;; ++redirects) {
    const HopEnd hop = PerformHop(session.get(), *url, post, transfer, pacer);
    if (hop.outcome) return *hop.outcome;
    if (redirects == kRedirectLimit) return Failed(TransferResult::kTooManyRedirects, 0, hop.status);
    url = ResolveReference(*url, hop.location);
    if (std::optional<TransferOutcome> refused = RefusedUrl(url)) return *refused;
    // What was asked over TLS is never sent or answered in clear.
    if (startedSecure && url->scheme != "https") return Failed(TransferResult::kUnsupportedProtocol, 0, hop.status);
    // As browsers and libcurl do: a POST answered with 301, 302 or 303 is asked again as a GET.
    if (hop.status != 307 && hop.status != 308) post = false;
  }
}

}  // namespace engine
