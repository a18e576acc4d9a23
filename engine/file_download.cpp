#include "file_download.h"

#include "install.h"
#include "transfer_options.h"
#include "winapi.h"

namespace {

size_t WriteToFile(char* data, size_t itemSize, size_t itemCount, void* sinkPointer) {
  auto* sink = static_cast<FileSink*>(sinkPointer);
  if (!sink->file && fopen_s(&sink->file, sink->targetPath, "wb") != 0) return static_cast<size_t>(-1);
  return std::fwrite(data, itemSize, itemCount, sink->file);
}

int ReportProgress(void*, curl_off_t total, curl_off_t current, curl_off_t, curl_off_t) {
  if (total > 0 && current > 0) {
    Install::Instance().ReportDownloadProgress(static_cast<int>(static_cast<double>(current) * 100.0 / static_cast<double>(total)));
  }
  return 0;
}

void SetDownloadOptions(FileDownload& download, const char* url) {
  CURL* handle = download.handle;
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &download.fileSink);
  engine::SetVerifiedTransferOptions(handle);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, 3000L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(handle, CURLOPT_TCP_KEEPIDLE, 120L);
  curl_easy_setopt(handle, CURLOPT_TCP_KEEPINTVL, 60L);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, ReportProgress);
  curl_easy_setopt(handle, CURLOPT_URL, url);
}

}  // namespace

int DownloadToFile(const char* url, const char* targetPath, std::string& errorText) {
  FileDownload download;
  download.handle = curl_easy_init();
  download.fileSink.targetPath = targetPath;
  SetDownloadOptions(download, url);
  const CURLcode result = curl_easy_perform(download.handle);
  int outcome = 0;
  if (result != CURLE_OK) {
    errorText = curl_easy_strerror(result);
    std::fprintf(stderr, "curl_easy_perform() failed: %s\n", errorText.c_str());
    outcome = -1;
  }
  curl_easy_cleanup(download.handle);
  if (download.fileSink.file) std::fclose(download.fileSink.file);
  Sleep(1000);
  return outcome;
}
