// Naming keys: the predefined roots, subkey paths below a key, and the 32-bit view.
#pragma once

#include <optional>
#include <string>

#include "hive_store.h"
#include "win32/registry.h"

namespace win32::registry {

std::optional<Root> PredefinedRoot(HKEY key);

// The parent's path followed by the subkey's components (empty ones are skipped).
std::string JoinPath(const std::string& parent, const char* subKey);

// 32-bit programs see HKLM\Software under Software\WOW6432Node on 64-bit Windows.
std::string InView(Root root, const std::string& path, REGSAM access);

// Windows refuses an access that asks for both the 32-bit and the 64-bit view.
bool AsksForBothViews(REGSAM access);

}  // namespace win32::registry
