// The version query and the install-start and install-end reports.
#pragma once

#include <string>

namespace engine {

// 0 when the version service answered code "0"; the URL is then its "durl" value (empty
// when the answer has none). 1 otherwise, the URL unchanged.
int QueryDownloadUrl(std::string& downloadUrl);

// 0 when the report service answered code "0", else 1. The version query and the
// install-start report end within about a second of a cancel of the run, with 1; the
// install-end report still goes out then, with a time-out of 2 seconds instead of 10.
int ReportInstallStart(const std::string& system);
int ReportInstallEnd(int resultFlag, const char* errorText, int elapsedSeconds, const std::string& system);

// The text between the first begin marker and the first end marker after it; empty
// when either is missing. The text is searched up to its first zero byte.
std::string ExtractBetween(const std::string& text, const std::string& beginMarker, const std::string& endMarker);

}  // namespace engine
