#include "engine/install.h"

#include <cstdio>
#include <new>

#include "accepted_archive.h"
#include "ascii_text.h"
#include "engine/authenticity.h"
#include "engine/file_download.h"
#include "engine/free_space.h"
#include "engine/install_limits.h"
#include "engine/install_progress.h"
#include "engine/service_requests.h"
#include "extract_entries.h"
#include "fixed_wait/fixed_wait.h"
#include "install_lock.h"
#include "product/endpoints.h"
#include "product/product_constants.h"
#include "product_backup.h"
#include "run_cancellation.h"
#include "winapi.h"

namespace engine {

namespace {

constexpr char kSystem[] = "win";
constexpr int kVersionQueryAttempts = 5;
// What a file takes at least where the volume does not say.
constexpr std::uint64_t kAssumedAllocationUnit = 4096;
constexpr char kPreviousInstallKept[] = " (previous install kept)";

int ElapsedSeconds(std::time_t startTime) { return static_cast<int>(std::time(nullptr) - startTime); }

// The old files stay until the new ones are in, so nothing the clearing would free counts.
bool FitsOnVolume(const ArchiveInspection& inspection, const std::string& productDirectory) {
  const std::optional<std::uint64_t> free = FreeBytesOnVolumeOf(productDirectory);
  if (!free) return true;
  return SaturatingSum(inspection.bytesOnVolume, CurrentInstallLimits().freeSpaceReserveBytes) <= *free;
}

// The backup folder, made for a download that has no temporary folder to go to, goes
// again at the end of the run when nothing is left in it.
class BackupFolderTidy {
 public:
  explicit BackupFolderTidy(std::string folder) : folder_(std::move(folder)) {}
  ~BackupFolderTidy() { RemoveDirectoryA(folder_.c_str()); }
  BackupFolderTidy(const BackupFolderTidy&) = delete;
  BackupFolderTidy& operator=(const BackupFolderTidy&) = delete;

 private:
  std::string folder_;
};

}  // namespace

Install& Install::Instance() {
  static Install instance;
  return instance;
}

bool Install::Run(const std::string& productDirectory) {
  ReportInstallStart(kSystem);
  const std::time_t startTime = std::time(nullptr);
  SendStatus(InstallStatus::QueryingVersion);
  const bool succeeded = RunHoldingTheLock(productDirectory, startTime);
  ClearRunCancel();
  return succeeded;
}

bool Install::RunHoldingTheLock(const std::string& productDirectory, std::time_t startTime) {
  const InstallLock lock(productDirectory);
  if (lock.heldByAnotherRun()) return EndWithoutArchive("another install is running", startTime);
  const BackupFolderTidy tidy(BackupFolderOf(productDirectory));
  // What a killed run left is finished or undone before anything else happens.
  if (!ProductBackup::RecoverInterrupted(productDirectory)) {
    return EndWithoutArchive("an interrupted install could not be undone", startTime);
  }
  const std::string downloadUrl = SettleDownloadUrl();
  SendStatus(InstallStatus::Downloading);
  ChooseArchivePath(productDirectory);
  if (RunCancelled()) return DownloadFailureEnding(kCancelledByUserText, startTime);
  AcceptedArchive accepted;
  std::string errorText;
  if (!DownloadAcceptedArchive(downloadUrl, productDirectory, accepted, errorText)) {
    return DownloadFailureEnding(errorText, startTime);
  }
  return InstallAcceptedArchive(productDirectory, accepted, startTime);
}

void Install::ReportDownloadProgress(int percent) {
  if (progressCallback_) progressCallback_(DownloadProgress(percent), std::string());
}

void Install::RequestCancel() { RequestRunCancel(); }

void Install::SendStatus(InstallStatus status) {
  if (statusCallback_) statusCallback_(status);
}

// Up to five queries a second apart; the primary mirror when all of them failed.
std::string Install::SettleDownloadUrl() {
  for (int attempt = 0; attempt < kVersionQueryAttempts && !RunCancelled(); ++attempt) {
    std::string downloadUrl;
    if (QueryDownloadUrl(downloadUrl) == 0) return downloadUrl;
    if (!RunCancelled()) fixed_wait::Wait(fixed_wait::Reason::VersionRetry, 1000);
  }
  return endpoints::PrimaryMirrorUrl();
}

// Without a temporary folder the archive goes into the product directory, inside the
// run's own backup folder: a user's file named like the archive is never touched.
void Install::ChooseArchivePath(const std::string& productDirectory) {
  const std::string tempDirectory = GetTempDirectory();
  if (!tempDirectory.empty()) {
    archivePath_ = tempDirectory + product::kArchiveFileName;
    return;
  }
  const std::string backupFolder = BackupFolderOf(productDirectory);
  CreateDirectoryA(backupFolder.c_str(), nullptr);
  archivePath_ = backupFolder + "\\" + product::kArchiveFileName;
}

// Each mirror in turn until one serves an archive that passes every check. A transport
// failure, a missing file or a refused archive moves on; a cancel or a volume too small
// for the archive (every mirror serves the same one) ends the downloads.
bool Install::DownloadAcceptedArchive(const std::string& downloadUrl, const std::string& productDirectory,
                                      AcceptedArchive& accepted, std::string& errorText) {
  std::string transportText = "download error";
  for (const std::string& url : {downloadUrl, endpoints::SecondMirrorUrl(), endpoints::ThirdMirrorUrl()}) {
    DeleteFileA(archivePath_.c_str());
    if (DownloadToFile(url.c_str(), archivePath_.c_str(), transportText) != 0) {
      errorText = transportText;
      if (RunCancelled()) return false;
      continue;
    }
    if (!FileExists(archivePath_)) {
      errorText = transportText + " [file no exist]";
      continue;
    }
    const Verdict verdict = AcceptArchive(url, productDirectory, accepted, errorText);
    if (verdict == Verdict::kAccepted) return true;
    accepted.Release();
    DeleteFileA(archivePath_.c_str());
    if (verdict == Verdict::kRefusedOnEveryMirror) return false;
  }
  return false;
}

// Checked before anything on the machine changes: authenticity, then the whole archive's
// form, then the room it needs.
Install::Verdict Install::AcceptArchive(const std::string& archiveUrl, const std::string& productDirectory,
                                        AcceptedArchive& accepted, std::string& errorText) {
  accepted.file.emplace(archivePath_);
  const HANDLE file = accepted.file->handle();
  if (const std::string problem = ArchiveAuthenticityProblem(file, archiveUrl, accepted.verifiedVersion);
      !problem.empty()) {
    errorText = RunCancelled() ? kCancelledByUserText : "archive not authentic: " + problem;
    return RunCancelled() ? Verdict::kRefusedOnEveryMirror : Verdict::kRefused;
  }
  try {
    accepted.archive = zip::Archive::Open(std::make_unique<ArchiveSource>(file));
  } catch (const std::bad_alloc&) {
    accepted.archive.reset();
  }
  if (!accepted.archive) {
    errorText = std::string("archive refused: ") + kNotAZipArchive;
    return Verdict::kRefused;
  }
  const std::uint64_t allocationUnit = AllocationUnitOf(productDirectory).value_or(kAssumedAllocationUnit);
  accepted.inspection = InspectArchive(*accepted.archive, productDirectory, allocationUnit);
  if (!accepted.inspection.refusal.empty()) {
    errorText = "archive refused: " + accepted.inspection.refusal;
    return Verdict::kRefused;
  }
  if (!FitsOnVolume(accepted.inspection, productDirectory)) {
    errorText = "not enough disk space";
    return Verdict::kRefusedOnEveryMirror;
  }
  return Verdict::kAccepted;
}

// Sets the earlier install aside, extracts, and commits once the main executable is in
// place; any failure before the commit puts the earlier install back.
bool Install::InstallAcceptedArchive(const std::string& productDirectory, AcceptedArchive& accepted,
                                     std::time_t startTime) {
  if (systemSteps_.stopRunningProduct) systemSteps_.stopRunningProduct(product::kMainExecutableName);
  ProductBackup backup(productDirectory);
  std::vector<EntryToExtract> toExtract;
  std::string problem;
  const bool setAside = backup.SetAside(accepted.inspection.entries, toExtract, problem);
  SendStatus(InstallStatus::Extracting);
  if (!setAside) return ExtractionFailureEnding(backup, accepted, problem, startTime);
  if (!FileExists(archivePath_)) {
    accepted.Release();
    const bool kept = backup.RollBack() && backup.SetAsideAnything();
    return DownloadFailureEnding(std::string("unzip error 03") + (kept ? kPreviousInstallKept : ""), startTime);
  }
  const ExtractionOutcome outcome = ExtractEntries(*accepted.archive, productDirectory, toExtract);
  if (outcome != ExtractionOutcome::kExtracted) {
    return ExtractionFailureEnding(backup, accepted, ExtractionErrorText(outcome, archivePath_), startTime);
  }
  const std::string mainExecutablePath = productDirectory + product::kMainExecutableSuffix;
  if (!FileExists(mainExecutablePath)) return ExtractionFailureEnding(backup, accepted, "unzip error 03", startTime);
  if (RunCancelled()) return ExtractionFailureEnding(backup, accepted, kCancelledByUserText, startTime);
  if (!backup.Commit()) return ExtractionFailureEnding(backup, accepted, "commit mark not writable", startTime);
  accepted.Release();
  return FinishInstallation(mainExecutablePath, backup, accepted.verifiedVersion, startTime);
}

bool Install::FinishInstallation(const std::string& mainExecutablePath, ProductBackup& backup,
                                 const std::string& installedVersion, std::time_t startTime) {
  DeleteFileA(archivePath_.c_str());
  backup.Discard();
  SendStatus(InstallStatus::CreatingShortcut);
  if (systemSteps_.createDesktopShortcut) systemSteps_.createDesktopShortcut(mainExecutablePath, product::productName, 0);
  SendStatus(InstallStatus::Registering);
  if (systemSteps_.registerInstallation) systemSteps_.registerInstallation(installedVersion);
  SendStatus(InstallStatus::Succeeded);
  ReportInstallEnd(0, "success", ElapsedSeconds(startTime), kSystem);
  return true;
}

// A run that may not touch the product, nor the archive path another run may be using.
bool Install::EndWithoutArchive(const std::string& errorText, std::time_t startTime) {
  SendStatus(InstallStatus::DownloadFailed);
  ReportInstallEnd(1, errorText.c_str(), ElapsedSeconds(startTime), kSystem);
  return false;
}

// The archive must no longer be held open: it is deleted, so nothing half-downloaded or refused stays.
bool Install::DownloadFailureEnding(const std::string& errorText, std::time_t startTime) {
  DeleteFileA(archivePath_.c_str());
  return EndWithoutArchive(errorText, startTime);
}

bool Install::ExtractionFailureEnding(ProductBackup& backup, AcceptedArchive& accepted, std::string errorText,
                                      std::time_t startTime) {
  const std::uint32_t archiveSize = FileSizeOf(archivePath_);
  const DWORD lastError = GetLastError();
  accepted.Release();
  const bool kept = backup.RollBack() && backup.SetAsideAnything();
  SendStatus(InstallStatus::ExtractionFailed);
  const int elapsedSeconds = ElapsedSeconds(startTime);
  // Leaving is the user's choice, not a fault: no error code to go with it.
  if (errorText != kCancelledByUserText) {
    char note[64];
    std::snprintf(note, sizeof note, "GetLastError():%d size %u", static_cast<int>(lastError), archiveSize);
    errorText += note;
  }
  if (kept) errorText += kPreviousInstallKept;
  ReportInstallEnd(1, errorText.c_str(), elapsedSeconds, kSystem);
  DeleteFileA(archivePath_.c_str());
  return false;
}

}  // namespace engine
