// One WinHTTP request in asynchronous mode, waited on from the calling thread in steps of
// at most a second, so that the caller can stop it between them. Closing a request that an
// operation still waits on cancels the operation.
#pragma once

#include "winapi.h"

#include <winhttp.h>

#include <memory>
#include <string>

namespace engine {

// What an operation started on the request came to.
struct Completion {
  DWORD status = 0;  // WINHTTP_CALLBACK_STATUS_*: the operation's completion or REQUEST_ERROR
  DWORD bytes = 0;   // bytes available (DATA_AVAILABLE), read (READ_COMPLETE) or written (WRITE_COMPLETE)
  DWORD error = 0;   // REQUEST_ERROR's error number
  DWORD failedCall = 0;  // REQUEST_ERROR's API_* of the call that failed
};

class AsyncRequest {
 public:
  // An HTTPS request to `serverName` whose peer must chain to a carried CA when the build carries one.
  AsyncRequest(HINTERNET connection, const std::wstring& verb, const std::wstring& object, bool secure,
               const std::wstring& serverName);
  // Closes the request; an operation still under way ends without the caller.
  ~AsyncRequest();
  AsyncRequest(const AsyncRequest&) = delete;
  AsyncRequest& operator=(const AsyncRequest&) = delete;

  // Null when WinHTTP refused to make it (GetLastError says why).
  HINTERNET handle() const;
  // The context to pass to WinHttpSendRequest.
  DWORD_PTR context() const;

  // The last operation's completion, or false when `milliseconds` passed without one.
  bool Wait(DWORD milliseconds, Completion& completion);

  // A connection is made (TLS included) and the request about to leave.
  bool connected() const;
  // The peer did not chain to a carried CA; the request was closed before any byte of it left.
  bool certificateRefused() const;
  // WinHTTP said that the last bytes it waited for from the server came to none at all.
  bool answeredNothing() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace engine
