// Everything that names the product, its maker and the services the installer talks to.
#pragma once

#include <string>

#include "product/endpoints.h"

namespace product {

// Process-wide texts, constructed at start-up after the chosen directory.
extern const std::string productName;
extern const std::string productVersion;
extern const std::string makerName;
extern const std::string makerWebAddress;

inline constexpr char kProductFolderSuffix[] = "\\Ovelstra";
inline constexpr char kProductFolderSuffixWithSeparator[] = "\\Ovelstra\\";
inline constexpr char kMainExecutableName[] = "Ovelstra.exe";
inline constexpr char kMainExecutableSuffix[] = "\\Ovelstra.exe";
inline constexpr char kProductExecutableStem[] = "\\Ovelstra\\Ovelstra";
inline constexpr char kArchiveFileName[] = "ovelstra.zip";
inline constexpr char kProductIdInRequests[] = "ovelstra";
inline constexpr char kMainWindowTitle[] = "OvelstraSetup";
inline constexpr char kMainWindowClassName[] = "OvelstraInstallGui";

}  // namespace product

namespace endpoints {


inline const std::string kVersionServiceUrl = std::string("http://") + kVersionHost + "/getversion";
inline const std::string kInstallStartUrl = std::string("https://") + kReportHost + "/install_start";
inline const std::string kInstallEndUrl = std::string("https://") + kReportHost + "/install_end";
inline const std::string kPrimaryMirrorUrl = std::string("http://") + kMirror1Host + "/products/ovelstra.zip";
inline const std::string kSecondMirrorUrl = std::string("http://") + kMirror2Host + "/products/ovelstra.zip";
inline const std::string kThirdMirrorUrl = std::string("http://") + kMirror3Address + ":8000/products/ovelstra.zip";
inline const std::string kDownloadGuideUrl =
    std::string("https://") + kWebHost + "/ovelstra-download-guide-en-win.html";

}  // namespace endpoints
