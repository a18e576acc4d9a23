// What the install run tells the wizard as it goes. The values are the numbers the run
// has always sent: a positive status names the stage that begins, a negative one the
// failure that ends the run.
#pragma once

namespace engine {

enum class InstallStatus : int {
  QueryingVersion = 1,
  Downloading = 2,
  Extracting = 3,
  CreatingShortcut = 4,
  Registering = 5,
  Succeeded = 10,
  DownloadFailed = -2,
  ExtractionFailed = -3,
};

}  // namespace engine
