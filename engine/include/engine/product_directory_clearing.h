// What clearing a product directory deletes, decided in one place for the clearing
// itself and for counting the space it frees.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "winapi.h"

namespace engine {

using ClearedEntryVisitor = std::function<void(const std::string& path, const WIN32_FIND_DATAA& entry)>;

// Calls `visit` for every file and link below `directory` that the clearing deletes.
// Left out: system, temporary and encrypted entries (a folder with everything in it)
// and, unless clearAll, the names set.ini, hw.db and ovelstra.zip at any depth.
// Folders are entered and stay; links are visited, never entered.
void ForEachClearedEntry(const std::string& directory, bool clearAll, const ClearedEntryVisitor& visit);

// The bytes of the files that clearing `directory` with the spared names kept
// would delete; links free nothing of their targets and count nothing.
std::uint64_t BytesFreedByClearing(const std::string& directory);

}  // namespace engine
