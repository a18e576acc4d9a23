// Downloads a URL into a file, reporting progress to the install run.
#pragma once

#include <string>

namespace engine {

// 0 when the transfer completed, -1 when it failed, with the error text replaced by a
// description of the failure and the file it wrote removed. The file is only created
// once body bytes arrive. An HTTP error status fails before anything is written
// ("HTTP error 404"); a body shorter than its announced size fails too (libcurl's
// partial-file text), and a body longer than its announced size is cut to that size.
// A transfer also fails when fewer bytes than the stall rate asks for arrive in a
// stall window ("mirror stalled"), when the body passes the largest archive allowed
// ("archive larger than allowed"), when writing it would leave less than the reserve
// free on the target's volume ("not enough disk space") and, within about a second,
// when the run is cancelled ("cancelled by user"); any other failure is described in
// libcurl's words (http_transport.h). Every call but a cancelled one ends with a
// one-second wait through fixed_wait.h.
int DownloadToFile(const char* url, const char* targetPath, std::string& errorText);

}  // namespace engine
