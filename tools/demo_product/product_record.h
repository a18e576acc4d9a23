// Where the installer recorded the demo product: the uninstall entry of the
// local machine, read through the registry in the installer's (32-bit) view.
#pragma once

#include <optional>
#include <string>

namespace demo_product {

inline constexpr char kProductName[] = "Ovelstra";
inline constexpr char kUninstallParentPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr char kSoftwarePath[] = "Software";
inline constexpr char kShortcutFileName[] = "\\Ovelstra.lnk";

struct ProductRecord {
  std::string version;   // "DisplayVersion"
  std::string location;  // "InstallLocation": the product directory
};

// The recorded version and product directory; nullopt when either is missing.
std::optional<ProductRecord> ReadProductRecord();

}  // namespace demo_product
