/*
 * Makes one blocking WinHTTP request from start to finish: session, connection, request, send,
 * receive, status, then the body until nothing is left. A step that fails ends it with the error
 * number of that step, while an HTTP status such as 404 counts as an answer with error 0. The
 * handles close themselves in reverse order of opening, on failure as well.
 */
#include "http_request.h"

#include <memory>
#include <vector>

// After winapi.h, which brings in the Windows headers with their settings.
#include <winhttp.h>

namespace wine_setup {
namespace {

struct HandleCloser {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Widens character by character without decoding, which is right for ASCII text only.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Call it directly after the failed step. In "return Failure()" the error is read before the
// caller's handles close, so closing them cannot change it.
Answer Failure() { return Answer{GetLastError(), 0, ""}; }

// Appends piece by piece; zero bytes available marks the end of the body.
bool ReadBody(HINTERNET request, std::string& body) {
  for (;;) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request, &available)) return false;
    if (available == 0) return true;
    std::vector<char> piece(available);
    DWORD read = 0;
    if (!WinHttpReadData(request, piece.data(), available, &read)) return false;
    body.append(piece.data(), read);
  }
}

}  // namespace

Answer Request(const std::string& method, const std::string& hostPort, bool secure, const std::string& path,
               const std::string& body) {
  // "name:8080" gives host "name" and port 8080. The port is required: without a colon std::stoi
  // gets the whole name and throws.
  const std::size_t colon = hostPort.rfind(':');
  const std::wstring host = Wide(hostPort.substr(0, colon));
  const auto port = static_cast<INTERNET_PORT>(std::stoi(hostPort.substr(colon + 1)));
  const Handle session(WinHttpOpen(L"ovelstra-wine-setup", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                   WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return Failure();
  const Handle connection(WinHttpConnect(session.get(), host.c_str(), port, 0));
  if (!connection) return Failure();
  const Handle request(WinHttpOpenRequest(connection.get(), Wide(method).c_str(), Wide(path).c_str(), nullptr,
                                          WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                          secure ? WINHTTP_FLAG_SECURE : 0));
  // A connection of its own for each request, as the installer's: none is kept for the next.
  DWORD features = WINHTTP_DISABLE_KEEP_ALIVE;
  // The option belongs to the request handle, so it is set after opening and before sending.
  if (!request || !WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features)) {
    return Failure();
  }
  const wchar_t* headers = body.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS
                                        : L"Content-Type: application/x-www-form-urlencoded\r\n";
  // A header length of -1 tells WinHTTP to measure the zero-terminated text itself. The body goes
  // out in this one call, so its length is also the total length.
  if (!WinHttpSendRequest(request.get(), headers, body.empty() ? 0 : static_cast<DWORD>(-1L),
                          const_cast<char*>(body.data()), static_cast<DWORD>(body.size()),
                          static_cast<DWORD>(body.size()), 0) ||
      !WinHttpReceiveResponse(request.get(), nullptr)) {
    return Failure();
  }
  Answer answer;
  DWORD size = sizeof answer.status;
  // The number flag delivers the status as a DWORD instead of text.
  if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &answer.status, &size, WINHTTP_NO_HEADER_INDEX) ||
      !ReadBody(request.get(), answer.body)) {
    return Failure();
  }
  return answer;
}

}  // namespace wine_setup
