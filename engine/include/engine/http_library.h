// libcurl's global state. libcurl counts set-ups and cleans up with the last holder, so
// the program's start-up and the engine may each hold it.
#pragma once

namespace engine {

// Sets up libcurl with all features (TLS and, on Windows, the socket layer) for as long
// as it lives. The program's start-up holds one from before its first window to exit.
class HttpLibraryGlobalState {
 public:
  HttpLibraryGlobalState();
  ~HttpLibraryGlobalState();
  HttpLibraryGlobalState(const HttpLibraryGlobalState&) = delete;
  HttpLibraryGlobalState& operator=(const HttpLibraryGlobalState&) = delete;
};

// Every transfer calls this first, so a user of the engine without the program's start-up
// (tests, tools) is set up too: once, safely from any thread, held until exit.
void EnsureHttpLibraryReady();

}  // namespace engine
