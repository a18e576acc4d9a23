// The HTTP library's global state: libcurl's on Linux, which counts set-ups and cleans up
// with the last holder, so several holders may share it; WinHTTP needs none.
#pragma once

namespace engine {

// Sets up the HTTP library (libcurl: all features, TLS included) for as long as it lives.
class HttpLibraryGlobalState {
 public:
  HttpLibraryGlobalState();
  ~HttpLibraryGlobalState();
  HttpLibraryGlobalState(const HttpLibraryGlobalState&) = delete;
  HttpLibraryGlobalState& operator=(const HttpLibraryGlobalState&) = delete;
};

// Every transfer calls this first: set up once, safely from any thread (libcurl's build is
// thread-safe), and held until exit. The first frame so never waits for TLS set-up.
void EnsureHttpLibraryReady();

}  // namespace engine
