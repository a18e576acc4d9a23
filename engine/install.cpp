#include "engine/install.h"

#include <cstdio>

#include "engine/archive_source.h"
#include "engine/authenticity.h"
#include "engine/extract_archive.h"
#include "engine/file_download.h"
#include "engine/service_requests.h"
#include "fixed_wait/fixed_wait.h"
#include "product/product_constants.h"
#include "run_cancellation.h"
#include "unpacked_size_check.h"
#include "winapi.h"

namespace engine {

namespace {

constexpr char kSystem[] = "win";
constexpr int kVersionQueryAttempts = 5;

int ElapsedSeconds(std::time_t startTime) { return static_cast<int>(std::time(nullptr) - startTime); }

}  // namespace

Install& Install::Instance() {
  static Install instance;
  return instance;
}

bool Install::Run(const std::string& productDirectory) {
  ReportInstallStart(kSystem);
  const std::time_t startTime = std::time(nullptr);
  SendStatus(InstallStatus::QueryingVersion);
  const std::string downloadUrl = SettleDownloadUrl();
  SendStatus(InstallStatus::Downloading);
  ChooseArchivePath(productDirectory);
  std::string errorText, archiveUrl;
  if (!DownloadArchive(downloadUrl, errorText, archiveUrl)) return DownloadFailureEnding(errorText, startTime);
  if (!FileExists(archivePath_)) return DownloadFailureEnding(errorText + " [file no exist]", startTime);
  // Checked before anything on the machine changes; the bytes checked are the bytes extracted.
  HeldArchiveFile archive(archivePath_);
  if (const std::string refusal = HeldArchiveRefusal(archive.handle(), archiveUrl, productDirectory);
      !refusal.empty()) {
    archive.Release();
    return DownloadFailureEnding(refusal, startTime);
  }
  PrepareProductDirectory(productDirectory);
  errorText = "unzip error 03";
  if (!FileExists(archivePath_)) {
    archive.Release();
    return DownloadFailureEnding(errorText, startTime);
  }
  const bool extracted = ExtractIntoProductDirectory(archive.handle(), productDirectory, errorText);
  archive.Release();
  const std::string mainExecutablePath = productDirectory + product::kMainExecutableSuffix;
  // A failed extraction may have written the main executable before failing; the product is still broken.
  if (!extracted || !FileExists(mainExecutablePath)) return ExtractionFailureEnding(errorText, startTime);
  return FinishInstallation(mainExecutablePath, startTime);
}

void Install::ReportDownloadProgress(int percent) {
  if (progressCallback_) progressCallback_(static_cast<int>(percent * 0.8 + 5.0), std::string());
}

void Install::RequestCancel() { RequestRunCancel(); }

void Install::SendStatus(InstallStatus status) {
  if (statusCallback_) statusCallback_(status);
}

// Up to five queries a second apart; the primary mirror when all of them failed.
std::string Install::SettleDownloadUrl() {
  for (int attempt = 0; attempt < kVersionQueryAttempts; ++attempt) {
    std::string downloadUrl;
    if (QueryDownloadUrl(downloadUrl) == 0) return downloadUrl;
    fixed_wait::Wait(fixed_wait::Reason::VersionRetry, 1000);
  }
  return endpoints::kPrimaryMirrorUrl;
}

void Install::ChooseArchivePath(const std::string& productDirectory) {
  const std::string tempDirectory = GetTempDirectory();
  archivePath_ = tempDirectory.empty() ? productDirectory + "\\" + product::kArchiveFileName
                                       : tempDirectory + product::kArchiveFileName;
}

// Only a transport failure moves on to the next mirror; an HTTP error page is a completed download.
// A failed attempt's partial file is deleted before the next one.
bool Install::DownloadArchive(const std::string& downloadUrl, std::string& errorText, std::string& archiveUrl) {
  errorText = "download error";
  for (const std::string& url : {downloadUrl, endpoints::kSecondMirrorUrl, endpoints::kThirdMirrorUrl}) {
    DeleteFileA(archivePath_.c_str());
    if (DownloadToFile(url.c_str(), archivePath_.c_str(), errorText) == 0) {
      archiveUrl = url;
      return true;
    }
  }
  return false;
}

// Empty when the archive is the maker's and the product's volume can take what it unpacks to.
std::string Install::HeldArchiveRefusal(HANDLE archiveFile, const std::string& archiveUrl,
                                        const std::string& productDirectory) {
  if (const std::string problem = ArchiveAuthenticityProblem(archiveFile, archiveUrl); !problem.empty()) {
    return "archive not authentic: " + problem;
  }
  if (!engine::UnpackedArchiveFits(archiveFile, productDirectory)) return "not enough disk space";
  return "";
}

void Install::PrepareProductDirectory(const std::string& productDirectory) {
  if (systemSteps_.stopRunningProduct) systemSteps_.stopRunningProduct(product::kMainExecutableName);
  ClearProductDirectory(productDirectory, false);
  SendStatus(InstallStatus::Extracting);
}

bool Install::ExtractIntoProductDirectory(HANDLE archiveFile, const std::string& productDirectory,
                                          std::string& errorText) {
  return ExtractArchive(archiveFile, archivePath_, productDirectory, errorText);
}

bool Install::FinishInstallation(const std::string& mainExecutablePath, std::time_t startTime) {
  DeleteFileA(archivePath_.c_str());
  SendStatus(InstallStatus::CreatingShortcut);
  if (systemSteps_.createDesktopShortcut) systemSteps_.createDesktopShortcut(mainExecutablePath, product::productName, 0);
  SendStatus(InstallStatus::Registering);
  if (systemSteps_.registerInstallation) systemSteps_.registerInstallation();
  SendStatus(InstallStatus::Succeeded);
  ReportInstallEnd(0, "success", ElapsedSeconds(startTime), kSystem);
  return true;
}

// The archive must no longer be held open: it is deleted, so nothing half-downloaded or refused stays.
bool Install::DownloadFailureEnding(const std::string& errorText, std::time_t startTime) {
  DeleteFileA(archivePath_.c_str());
  SendStatus(InstallStatus::DownloadFailed);
  ReportInstallEnd(1, errorText.c_str(), ElapsedSeconds(startTime), kSystem);
  return false;
}

bool Install::ExtractionFailureEnding(std::string& errorText, std::time_t startTime) {
  const std::uint32_t archiveSize = FileSizeOf(archivePath_);
  const DWORD lastError = GetLastError();
  char note[64];
  std::snprintf(note, sizeof note, "GetLastError():%d size %u", static_cast<int>(lastError), archiveSize);
  SendStatus(InstallStatus::ExtractionFailed);
  const int elapsedSeconds = ElapsedSeconds(startTime);
  errorText += note;
  ReportInstallEnd(1, errorText.c_str(), elapsedSeconds, kSystem);
  DeleteFileA(archivePath_.c_str());
  return false;
}

}  // namespace engine
