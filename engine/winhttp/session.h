// A WinHTTP session in asynchronous mode that goes through the system's proxy settings.
#pragma once

#include "winapi.h"

#include <winhttp.h>

#include <memory>

namespace engine {

struct InternetHandleClose {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetHandleClose>;

// WinHTTP's automatic proxy where Windows has it (8.1 and later), else the user's configured
// proxy, else none. Null when WinHTTP refused (GetLastError says why).
InternetHandle OpenSession();

}  // namespace engine
