// The program's own process-wide object, made before WinMain and destroyed after it returns:
// libcurl's global state, set up before the first window and any second thread. Nothing
// constructed at start-up in another file uses libcurl, and every transfer also makes sure
// of it itself, so the order among start-up files does not matter.
#include "engine/http_library.h"

namespace {

const engine::HttpLibraryGlobalState httpLibraryGlobalState;

}  // namespace
