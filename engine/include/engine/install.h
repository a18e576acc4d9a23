// One installation from start to end: reports, version query, download with
// fall-over across the mirrors, clearing, extraction, shortcut and registration.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "engine/install_status.h"
#include "winapi.h"

namespace engine {

struct AcceptedArchive;
class ProductBackup;

class Install {
 public:
  using ProgressCallback = std::function<void(int value, const std::string& note)>;
  using StatusCallback = std::function<void(InstallStatus status)>;

  // The steps that belong to the operating-system side; the composition root sets them.
  // An empty one does nothing.
  struct SystemSteps {
    std::function<void(const std::string& executableName)> stopRunningProduct;
    std::function<void(const std::string& target, const std::string& name, int iconIndex)> createDesktopShortcut;
    // Given the version of what was installed, as its verified signature names it.
    std::function<void(const std::string& installedVersion)> registerInstallation;
  };

  // The process's one Install object, created on first use.
  static Install& Instance();

  virtual ~Install() = default;
  Install(const Install&) = delete;
  Install& operator=(const Install&) = delete;

  void SetProgressCallback(ProgressCallback callback) { progressCallback_ = std::move(callback); }
  void SetStatusCallback(StatusCallback callback) { statusCallback_ = std::move(callback); }
  void SetSystemSteps(SystemSteps steps) { systemSteps_ = std::move(steps); }

  // Runs the whole sequence for a product directory (no trailing separator); true on success.
  // Statuses: QueryingVersion, Downloading, then DownloadFailed; or Extracting then
  // ExtractionFailed; or Extracting, CreatingShortcut, Registering, Succeeded. A run that
  // finds another one at work on the directory sends QueryingVersion, DownloadFailed.
  // A failed run leaves the product directory as it found it.
  bool Run(const std::string& productDirectory);

  // Download completion 0..100 becomes a progress value 5..85.
  void ReportDownloadProgress(int percent);

  // Asks the run under way (or the next one, when none is) to end as soon as it can:
  // before its commit point it puts the product back as it was, after it it finishes.
  // Safe from any thread.
  void RequestCancel();

  // Deletes every file below the directory, read-only ones too, except system, temporary and
  // encrypted entries and, unless clearAll, the spared names; folders stay, links are removed
  // and never followed. Returns 1.
  int ClearProductDirectory(const std::string& directory, bool clearAll);

  // The temporary directory ending in "\", or empty when there is none that fits MAX_PATH.
  std::string GetTempDirectory();
  bool FileExists(const std::string& path);
  // Size in bytes, or 0 when the file's status cannot be read.
  std::uint32_t FileSizeOf(const std::string& path);

  // The archive path of the latest run.
  const std::string& archivePath() const { return archivePath_; }

 private:
  Install() = default;

  // A downloaded archive's fate: installed, refused (the next mirror may serve a better one),
  // or refused for a reason every mirror shares (no room for it, the user left).
  enum class Verdict { kAccepted, kRefused, kRefusedOnEveryMirror };

  void SendStatus(InstallStatus status);
  bool RunHoldingTheLock(const std::string& productDirectory, std::time_t startTime);
  std::string SettleDownloadUrl();
  void ChooseArchivePath(const std::string& productDirectory);
  bool DownloadAcceptedArchive(const std::string& downloadUrl, const std::string& productDirectory,
                               AcceptedArchive& accepted, std::string& errorText);
  Verdict AcceptArchive(const std::string& archiveUrl, const std::string& productDirectory, AcceptedArchive& accepted,
                        std::string& errorText);
  bool InstallAcceptedArchive(const std::string& productDirectory, AcceptedArchive& accepted, std::time_t startTime);
  bool FinishInstallation(const std::string& mainExecutablePath, ProductBackup& backup,
                          const std::string& installedVersion, std::time_t startTime);
  bool EndWithoutArchive(const std::string& errorText, std::time_t startTime);
  bool DownloadFailureEnding(const std::string& errorText, std::time_t startTime);
  bool ExtractionFailureEnding(ProductBackup& backup, AcceptedArchive& accepted, std::string errorText,
                               std::time_t startTime);

  ProgressCallback progressCallback_;
  StatusCallback statusCallback_;
  std::string archivePath_;
  SystemSteps systemSteps_;
};

}  // namespace engine
