// How much a path's volume can still take.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// Bytes free to this user on the volume that holds `path` (a folder, a file, or either yet
// to be made: the nearest existing folder at or above it answers). Nullopt when no folder on the way answers.
std::optional<std::uint64_t> FreeBytesOnVolumeOf(const std::string& path);

// The volume's allocation unit (what the smallest file takes), asked the same way.
std::optional<std::uint64_t> AllocationUnitOf(const std::string& path);

}  // namespace engine
