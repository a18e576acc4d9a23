#include "engine/http_library.h"

namespace engine {

// WinHTTP sets itself up with the first session; each transfer opens and closes its own.
HttpLibraryGlobalState::HttpLibraryGlobalState() = default;

HttpLibraryGlobalState::~HttpLibraryGlobalState() = default;

void EnsureHttpLibraryReady() {}

}  // namespace engine
