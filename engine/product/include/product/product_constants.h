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

// The services' addresses, on the hosts of the moment (product/endpoints.h).
inline std::string VersionServiceUrl() { return "http://" + VersionHost() + "/getversion"; }
inline std::string InstallStartUrl() { return "https://" + ReportHost() + "/install_start"; }
inline std::string InstallEndUrl() { return "https://" + ReportHost() + "/install_end"; }
inline std::string PrimaryMirrorUrl() { return "http://" + Mirror1Host() + "/products/ovelstra.zip"; }
inline std::string SecondMirrorUrl() { return "http://" + Mirror2Host() + "/products/ovelstra.zip"; }
inline std::string ThirdMirrorUrl() { return "http://" + Mirror3Host() + "/products/ovelstra.zip"; }
inline std::string DownloadGuideUrl() { return "https://" + WebHost() + "/ovelstra-download-guide-en-win.html"; }

}  // namespace endpoints
