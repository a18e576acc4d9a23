#include "engine/file_download.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/free_space.h"
#include "engine/http_library.h"
#include "engine/install.h"
#include "engine/install_limits.h"
#include "fixed_wait/fixed_wait.h"
#include "http_transport.h"
#include "run_cancellation.h"
#include "stall_watch.h"
#include "winapi.h"

namespace engine {

namespace {

constexpr char kStalledText[] = "mirror stalled";
constexpr char kTooLargeText[] = "archive larger than allowed";
constexpr char kNoSpaceText[] = "not enough disk space";
// Free space is asked again after at most this many bytes written.
constexpr std::uint64_t kSpaceCheckInterval = 1 << 20;
// The time a download may take to connect; once connected, the stall rule bounds it.
constexpr long kConnectTimeoutMs = 3000;

struct FileSink {
  const char* targetPath = nullptr;
  FILE* file = nullptr;
  std::uint64_t written = 0;
  std::uint64_t writableBeforeSpaceCheck = 0;
};

// Why the download stopped the transfer itself.
enum class DownloadRefusal { kNone, kCancelled, kStalled, kTooLarge, kNoSpace };

struct FileDownload {
  FileSink fileSink;
  StallWatch stallWatch;
  DownloadRefusal refusal = DownloadRefusal::kNone;
};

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

bool Refuse(FileDownload& download, DownloadRefusal refusal) {
  download.refusal = refusal;
  return false;
}

bool WriteToFile(FileDownload& download, const char* data, std::size_t size) {
  FileSink& sink = download.fileSink;
  if (sink.written + size > engine::CurrentInstallLimits().maxArchiveBytes) {
    return Refuse(download, DownloadRefusal::kTooLarge);
  }
  if (!LeavesReserveFree(sink, size)) return Refuse(download, DownloadRefusal::kNoSpace);
  if (!sink.file && fopen_s(&sink.file, sink.targetPath, "wb") != 0) return false;
  const std::size_t stored = std::fwrite(data, 1, size, sink.file);
  sink.written += size;
  sink.writableBeforeSpaceCheck -= size;
  return stored == size;
}

// The transport asks about once a second even while nothing arrives, so a cancel or a
// stall ends the transfer within about a second.
bool KeepGoing(FileDownload& download, const TransferProgress& progress) {
  if (RunCancelled()) return Refuse(download, DownloadRefusal::kCancelled);
  if (download.stallWatch.Stalled(download.fileSink.written)) return Refuse(download, DownloadRefusal::kStalled);
  if (progress.announced > 0 && progress.received > 0) {
    Install::Instance().ReportDownloadProgress(
        static_cast<int>(static_cast<double>(progress.received) * 100.0 / static_cast<double>(progress.announced)));
  }
  return true;
}

TransferDescription DownloadTransfer(const char* url, FileDownload& download) {
  TransferDescription transfer;
  transfer.url = url ? url : "";
  // An error page is no archive: nothing of it is written.
  transfer.failOnHttpError = true;
  // An announced size above the limit is refused before any byte is written.
  transfer.maxAnnouncedBytes = engine::CurrentInstallLimits().maxArchiveBytes;
  transfer.connectTimeoutMs = kConnectTimeoutMs;
  transfer.onBody = [&download](const char* data, std::size_t size) { return WriteToFile(download, data, size); };
  transfer.onConnected = [&download] { download.stallWatch.Start(download.fileSink.written); };
  transfer.onTick = [&download](const TransferProgress& progress) { return KeepGoing(download, progress); };
  return transfer;
}

std::string FailureText(const TransferOutcome& outcome, const FileDownload& download) {
  switch (download.refusal) {
    case DownloadRefusal::kCancelled: return kCancelledByUserText;
    case DownloadRefusal::kStalled: return kStalledText;
    case DownloadRefusal::kTooLarge: return kTooLargeText;
    case DownloadRefusal::kNoSpace: return kNoSpaceText;
    case DownloadRefusal::kNone: break;
  }
  if (outcome.result == TransferResult::kFileSizeExceeded) return kTooLargeText;
  if (outcome.result == TransferResult::kHttpError) return "HTTP error " + std::to_string(outcome.httpStatus);
  return TransferFailureText(outcome);
}

}  // namespace

int DownloadToFile(const char* url, const char* targetPath, std::string& errorText) {
  engine::EnsureHttpLibraryReady();
  FileDownload download;
  download.fileSink.targetPath = targetPath;
  const TransferOutcome outcome = PerformTransfer(DownloadTransfer(url, download));
  int result = 0;
  if (outcome.result != TransferResult::kOk) {
    errorText = FailureText(outcome, download);
    std::fprintf(stderr, "curl_easy_perform() failed: %s\n", errorText.c_str());
    result = -1;
  }
  if (download.fileSink.file) {
    std::fclose(download.fileSink.file);
    // Nothing half-downloaded stays behind.
    if (result != 0) DeleteFileA(targetPath);
  }
  // A user who left is not kept waiting.
  if (download.refusal != DownloadRefusal::kCancelled) fixed_wait::Wait(fixed_wait::Reason::AfterDownload, 1000);
  return result;
}

}  // namespace engine
