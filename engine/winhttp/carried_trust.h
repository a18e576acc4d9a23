// Whether a server's certificate chains to a CA the build carries. WinHTTP is told to
// accept an unknown CA only where this check runs instead, before any request byte leaves;
// it still checks the host name and the dates itself.
#pragma once

#include "winapi.h"

#include <wincrypt.h>

namespace engine {

// True when the build carries a CA (the local flavour, tests); false: the system's store decides.
bool CarriesCa();

// The certificate and the chain it came with end at a carried CA and pass the SSL policy for
// `serverName`.
bool ChainsToCarriedCa(PCCERT_CONTEXT certificate, const wchar_t* serverName);

}  // namespace engine
