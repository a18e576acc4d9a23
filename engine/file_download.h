// Downloads a URL into a file, reporting progress to the install run.
#pragma once

#include <curl/curl.h>

#include <cstdio>
#include <string>

struct FileSink {
  const char* targetPath = nullptr;
  FILE* file = nullptr;
};

struct FileDownload {
  CURL* handle = nullptr;
  FileSink fileSink;
};

// 0 when the transfer completed (an HTTP error page counts: its body is in the file),
// -1 when it failed, with the error text replaced by libcurl's description. The file
// is only created once body bytes arrive. Every call ends with a one-second wait.
int DownloadToFile(const char* url, const char* targetPath, std::string& errorText);
