/*
 * Reads the product's uninstall key and yields a record only when both values are present as plain
 * text.
 */
#include "product_record.h"

#include <string>

#include "winapi.h"

namespace demo_product {

namespace {

std::optional<std::string> QueryText(HKEY key, const char* valueName) {
  char buffer[1024] = {};
  // Leaves the last zero of the buffer untouched, so a value stored without its terminator still
  // ends. Text over 1023 bytes fails the query.
  DWORD size = sizeof(buffer) - 1;
  DWORD type = 0;
  if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  return std::string(buffer);
}

}  // namespace

std::optional<ProductRecord> ReadProductRecord() {
  const std::string path = std::string(kUninstallParentPath) + "\\" + kProductName;
  HKEY key = nullptr;
  // Without KEY_WOW64_32KEY a 64-bit build would look in the other registry view.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  auto version = QueryText(key, "DisplayVersion");
  auto location = QueryText(key, "InstallLocation");
  RegCloseKey(key);
  if (!version || !location) return std::nullopt;
  return ProductRecord{*version, *location};
}

}  // namespace demo_product
