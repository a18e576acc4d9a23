// How WinHTTP's failures read as transfer results.
#pragma once

#include "winapi.h"

#include <winhttp.h>

#include "engine/transfer_result.h"

namespace engine {

// libcurl's result for the same failure; kOtherFailure for one libcurl has no name for.
// `answeredNothing`: receiving the answer failed without a byte of it.
TransferResult ResultOfWinHttpError(DWORD error, bool answeredNothing = false);

}  // namespace engine
