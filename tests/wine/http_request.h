// One HTTP or HTTPS request through WinHTTP, trusting what the machine trusts, for tests
// that check the services and the trust the Windows tree sets up.
#pragma once

#include <string>

#include "winapi.h"

namespace wine_setup {

struct Answer {
  DWORD error = 0;   // WinHTTP's error number; 0 when an answer came
  DWORD status = 0;  // the HTTP status
  std::string body;
};

// hostPort: "name:port". A POST sends body as a form.
Answer Request(const std::string& method, const std::string& hostPort, bool secure, const std::string& path,
               const std::string& body = "");

}  // namespace wine_setup
