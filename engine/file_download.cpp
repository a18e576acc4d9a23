#include "engine/file_download.h"

#include <algorithm>

#include "engine/free_space.h"
#include "engine/http_library.h"
#include "engine/install.h"
#include "engine/install_limits.h"
#include "fixed_wait/fixed_wait.h"
#include "run_cancellation.h"
#include "transfer_options.h"
#include "winapi.h"

namespace engine {

namespace {

constexpr char kStalledText[] = "mirror stalled";
constexpr char kTooLargeText[] = "archive larger than allowed";
constexpr char kNoSpaceText[] = "not enough disk space";
// Free space is asked again after at most this many bytes written.
constexpr std::uint64_t kSpaceCheckInterval = 1 << 20;

// Whether `size` more bytes may be written, asking the volume when the bytes allowed
// since the last question do not cover them. An unanswered question leaves the
// verdict to the file writes themselves.
bool LeavesReserveFree(FileSink& sink, std::uint64_t size) {
  if (size <= sink.writableBeforeSpaceCheck) return true;
  const std::optional<std::uint64_t> freeBytes = engine::FreeBytesOnVolumeOf(sink.targetPath);
  if (!freeBytes) {
    sink.writableBeforeSpaceCheck = std::max(size, kSpaceCheckInterval);
    return true;
  }
  const std::uint64_t reserve = engine::CurrentInstallLimits().freeSpaceReserveBytes;
  if (*freeBytes < reserve || *freeBytes - reserve < size) return false;
  sink.writableBeforeSpaceCheck = std::max(size, std::min(*freeBytes - reserve, kSpaceCheckInterval));
  return true;
}

size_t Refuse(FileDownload& download, DownloadRefusal refusal) {
  download.refusal = refusal;
  return CURL_WRITEFUNC_ERROR;
}

size_t WriteToFile(char* data, size_t itemSize, size_t itemCount, void* downloadPointer) {
  auto& download = *static_cast<FileDownload*>(downloadPointer);
  FileSink& sink = download.fileSink;
  const std::uint64_t size = static_cast<std::uint64_t>(itemSize) * itemCount;
  if (sink.written + size > engine::CurrentInstallLimits().maxArchiveBytes) {
    return Refuse(download, DownloadRefusal::kTooLarge);
  }
  if (!LeavesReserveFree(sink, size)) return Refuse(download, DownloadRefusal::kNoSpace);
  if (!sink.file && fopen_s(&sink.file, sink.targetPath, "wb") != 0) return CURL_WRITEFUNC_ERROR;
  const size_t stored = std::fwrite(data, itemSize, itemCount, sink.file);
  sink.written += size;
  sink.writableBeforeSpaceCheck -= size;
  return stored;
}

// Judged over whole windows rather than libcurl's few-second average, which a mirror
// sending a burst now and then keeps above the rate for ever. A new window begins
// when one has passed with enough bytes.
bool Stalled(StallWindow& window, std::uint64_t written) {
  const engine::InstallLimits& limits = engine::CurrentInstallLimits();
  const auto now = std::chrono::steady_clock::now();
  if (!window.started || now - window.start < std::chrono::seconds(limits.stallSeconds)) return false;
  const auto needed = static_cast<std::uint64_t>(limits.stallBytesPerSecond) * static_cast<std::uint64_t>(limits.stallSeconds);
  if (written - window.writtenAtStart < needed) return true;
  window.start = now;
  window.writtenAtStart = written;
  return false;
}

// A connection is made (or reused) and the request is about to be sent.
int StartStallWindow(void* downloadPointer, char*, char*, int, int) {
  auto& download = *static_cast<FileDownload*>(downloadPointer);
  if (!download.stallWindow.started) {
    download.stallWindow = {true, std::chrono::steady_clock::now(), download.fileSink.written};
  }
  return CURL_PREREQFUNC_OK;
}

// libcurl calls it about once a second even while nothing arrives, so a cancel or a
// stall ends the transfer within about a second.
int ReportProgress(void* downloadPointer, curl_off_t total, curl_off_t current, curl_off_t, curl_off_t) {
  auto& download = *static_cast<FileDownload*>(downloadPointer);
  if (RunCancelled()) {
    download.refusal = DownloadRefusal::kCancelled;
    return 1;
  }
  if (Stalled(download.stallWindow, download.fileSink.written)) {
    download.refusal = DownloadRefusal::kStalled;
    return 1;
  }
  if (total > 0 && current > 0) {
    Install::Instance().ReportDownloadProgress(static_cast<int>(static_cast<double>(current) * 100.0 / static_cast<double>(total)));
  }
  return 0;
}

void SetDownloadOptions(FileDownload& download, const char* url) {
  CURL* handle = download.handle;
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &download);
  engine::SetVerifiedTransferOptions(handle, url);
  // An error page is no archive: nothing of it is written.
  curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  // An announced size above the limit is refused before any byte is written.
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(engine::CurrentInstallLimits().maxArchiveBytes));
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, 3000L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // libcurl's 16 KiB default makes the writes, not the network, the limit of a fast transfer.
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, 512L * 1024);
  curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(handle, CURLOPT_TCP_KEEPIDLE, 120L);
  curl_easy_setopt(handle, CURLOPT_TCP_KEEPINTVL, 60L);
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, ReportProgress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &download);
  curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, StartStallWindow);
  curl_easy_setopt(handle, CURLOPT_PREREQDATA, &download);
  curl_easy_setopt(handle, CURLOPT_URL, url);
}

long ResponseStatus(CURL* handle) {
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

std::string FailureText(CURLcode result, const FileDownload& download) {
  switch (download.refusal) {
    case DownloadRefusal::kCancelled: return kCancelledByUserText;
    case DownloadRefusal::kStalled: return kStalledText;
    case DownloadRefusal::kTooLarge: return kTooLargeText;
    case DownloadRefusal::kNoSpace: return kNoSpaceText;
    case DownloadRefusal::kNone: break;
  }
  if (result == CURLE_FILESIZE_EXCEEDED) return kTooLargeText;
  if (result == CURLE_HTTP_RETURNED_ERROR) return "HTTP error " + std::to_string(ResponseStatus(download.handle));
  return curl_easy_strerror(result);
}

}  // namespace

int DownloadToFile(const char* url, const char* targetPath, std::string& errorText) {
  engine::EnsureHttpLibraryReady();
  FileDownload download;
  download.handle = curl_easy_init();
  download.fileSink.targetPath = targetPath;
  SetDownloadOptions(download, url);
  const CURLcode result = curl_easy_perform(download.handle);
  int outcome = 0;
  if (result != CURLE_OK) {
    errorText = FailureText(result, download);
    std::fprintf(stderr, "curl_easy_perform() failed: %s\n", errorText.c_str());
    outcome = -1;
  }
  curl_easy_cleanup(download.handle);
  if (download.fileSink.file) {
    std::fclose(download.fileSink.file);
    // Nothing half-downloaded stays behind.
    if (outcome != 0) DeleteFileA(targetPath);
  }
  // A user who left is not kept waiting.
  if (download.refusal != DownloadRefusal::kCancelled) fixed_wait::Wait(fixed_wait::Reason::AfterDownload, 1000);
  return outcome;
}

}  // namespace engine
