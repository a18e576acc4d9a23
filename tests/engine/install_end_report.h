// The install-end report as a test compares it: the elapsed time and error codes vary.
#pragma once

#include <cctype>
#include <string>

#include "support/local_services.h"

// The text with the digits after each marker replaced by "N".
inline std::string MaskNumbers(std::string text, const std::string& marker) {
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
    const std::size_t digits = at + marker.size();
    std::size_t end = digits;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    text.replace(digits, end - digits, "N");
  }
  return text;
}

// The last report's body, elapsed time and error code masked; empty when none came.
inline std::string InstallEndBody(const testing_support::LocalServices& services) {
  const auto reports = services.RequestsTo("report");
  return reports.empty() ? "" : MaskNumbers(MaskNumbers(reports.back().body, "&tm="), "GetLastError():");
}
