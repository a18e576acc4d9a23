/*
 * Opens the asynchronous session with automatic proxy choice first, and reads the user's own proxy
 * settings only when that open fails.
 */
#include "winhttp/session.h"

namespace engine {
namespace {

constexpr DWORD kFlags = WINHTTP_FLAG_ASYNC;

// The proxy the user set for the current user; the direct way when none is set.
InternetHandle OpenSessionWithUserProxy() {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  HINTERNET session = nullptr;
  // A user with only a setup script or auto-detection has a null lpszProxy and takes the else
  // branch.
  if (WinHttpGetIEProxyConfigForCurrentUser(&config) && config.lpszProxy) {
    const wchar_t* bypass = config.lpszProxyBypass ? config.lpszProxyBypass : WINHTTP_NO_PROXY_BYPASS;
    session = WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NAMED_PROXY, config.lpszProxy, bypass, kFlags);
  } else {
    session = WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, kFlags);
  }
  // The caller owns these strings; zeroed config keeps them null if the query failed.
  for (wchar_t* text : {config.lpszAutoConfigUrl, config.lpszProxy, config.lpszProxyBypass}) {
    if (text) GlobalFree(text);
  }
  return InternetHandle(session);
}

}  // namespace

InternetHandle OpenSession() {
  InternetHandle session(
      WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, kFlags));
  // Any failure of the first open leads here, so GetLastError then tells of the second.
  return session ? std::move(session) : OpenSessionWithUserProxy();
}

}  // namespace engine
