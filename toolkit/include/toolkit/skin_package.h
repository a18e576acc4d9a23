// The process-wide skin package: a ZIP archive in memory that every layout and
// image is read from. Held from the moment it is set until the process ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// Makes `bytes` the skin package; false (and no package) when they are not a ZIP archive.
bool UseSkinPackage(std::vector<std::uint8_t> bytes);
// Makes the `size` bytes at `data` the skin package without copying them: they must stay
// in place until the process ends, as an executable's resource does. False as above.
bool UseSkinPackageInPlace(const std::uint8_t* data, std::size_t size);
// Reads a skin package file (a built skin.zip) and makes it the skin package;
// false when the file cannot be read or is not a ZIP archive.
bool UseSkinPackageFile(const std::string& path);
bool HasSkinPackage();

// Largest entry, after inflation, that a read accepts.
inline constexpr std::size_t kMaxSkinEntrySize = 4194304;

// The named entry (looked up ignoring case); nullopt when there is no package,
// no such entry, or the entry cannot be read or is larger than kMaxSkinEntrySize.
std::optional<std::string> ReadSkinEntry(std::string_view name);

}  // namespace toolkit
