// The temporary copies a hive is written to before they replace it. Each is named
// after its hive and its writer: "<hive file>.<pid>.XXXXXX" beside the hive.
#pragma once

#include <string>

namespace win32::registry {

// The mkostemp template for this process's copy of the hive at hivePath.
std::string TemporaryTemplate(const std::string& hivePath);

// Removes the copies of the hive left by writers that are gone (killed mid-write).
// Called under the registry lock, so no live writer of this prefix is mid-write.
void ClearStaleTemporaries(const std::string& hivePath);

}  // namespace win32::registry
