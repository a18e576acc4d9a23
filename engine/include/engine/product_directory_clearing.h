// What clearing a product directory deletes, decided in one place for the clearing
// itself and for counting the space it frees.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "winapi.h"

namespace engine {

using ClearedEntryVisitor = std::function<void(const std::string& path, const WIN32_FIND_DATAA& entry)>;

// The user's own files, which the clearing keeps at any depth: set.ini, hw.db and
// ovelstra.zip, compared exactly.
bool IsSparedName(std::string_view name);

// Calls `visit` for every file and link below `directory` that the clearing deletes.
// Left out: system, temporary and encrypted entries (a folder with everything in it),
// unless clearAll the spared names, and at the top the install run's own backup
// folder and lock file.
// Folders are entered and stay; links are visited, never entered.
void ForEachClearedEntry(const std::string& directory, bool clearAll, const ClearedEntryVisitor& visit);

}  // namespace engine
