#include "engine/http_library.h"

#include <curl/curl.h>

namespace engine {

HttpLibraryGlobalState::HttpLibraryGlobalState() { curl_global_init(CURL_GLOBAL_ALL); }

HttpLibraryGlobalState::~HttpLibraryGlobalState() { curl_global_cleanup(); }

void EnsureHttpLibraryReady() {
  // Made on first use; C++ makes that once even when threads race to it.
  static const HttpLibraryGlobalState heldUntilExit;
}

}  // namespace engine
