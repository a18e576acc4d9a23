// How a download ends for each behaviour of the local services, as cases that hold on every
// platform and need nothing of it: the same table serves the libcurl and the WinHTTP transport.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What a download leaves at its target.
enum class Saved { kArchive, kAnnouncedPart, kLimitSized, kNothing };

// The announced size of the "body longer than announced" case: the part of the archive saved.
inline constexpr std::size_t kAnnouncedPartSize = 1000;

struct DownloadCase {
  const char* name;
  std::string mirror1;  // the primary mirror's behaviour
  std::string url;
  int result;
  std::string errorText;  // "download error" where the text stays as it was
  Saved saved;
  std::size_t mirror1Requests;
};

// For an archive of `archiveSize` bytes on the mirrors, under SmallInstallLimits.
std::vector<DownloadCase> DownloadCases(std::size_t archiveSize);

// The archive the mirrors serve in the table: 3 MiB and a little of random bytes, the same
// on every run.
const std::string& CaseArchive();
// The bytes of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Checks what a download of the case left at `path` (gtest expectations).
void ExpectSaved(const DownloadCase& c, const std::string& path);

// The report service redirecting a request over TLS.
struct HttpsRedirectCase {
  const char* name;
  int status;
  std::string location;
  bool followed;
  const char* downloadErrorText;
};

std::vector<HttpsRedirectCase> HttpsRedirectCases();
