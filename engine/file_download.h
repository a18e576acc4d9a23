// Downloads a URL into a file, reporting progress to the install run.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <cstdio>
#include <string>

// Why the file writer stopped a transfer.
enum class WriteRefusal { kNone, kTooLarge, kNoSpace };

struct FileSink {
  const char* targetPath = nullptr;
  FILE* file = nullptr;
  std::string targetFolder;  // asked for the free space of the target's volume
  std::uint64_t written = 0;
  std::uint64_t writableBeforeSpaceCheck = 0;
  WriteRefusal refusal = WriteRefusal::kNone;
};

struct FileDownload {
  CURL* handle = nullptr;
  FileSink fileSink;
  bool connected = false;  // the latest connection was made (or reused)
};

// 0 when the transfer completed (an HTTP error page counts: its body is in the file),
// -1 when it failed, with the error text replaced by a description of the failure and
// the file it wrote removed. The file is only created once body bytes arrive.
// A transfer fails when it stalls ("mirror stalled"), when the body passes the largest
// archive allowed ("archive larger than allowed") or when writing it would leave less
// than the reserve free on the target's volume ("not enough disk space"); any other
// failure is described by libcurl. Every call ends with a one-second wait.
int DownloadToFile(const char* url, const char* targetPath, std::string& errorText);
