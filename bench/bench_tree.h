// The benchmarks' product tree: 4,000 files in 300 folders under 30 groups (35% random
// bytes, 40% compressible binary records, 25% text) adding up to about the size asked
// for, the same for the same size, plus a two-byte Ovelstra.exe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace bench {

inline constexpr int kTreeFiles = 4000;
inline constexpr int kTreeFolders = 300;

inline void WriteTreeFile(const std::filesystem::path& path, std::size_t size, int kind, std::mt19937_64& random) {
  static const char* const words[] = {"install", "archive", "product", "window", "signature", "folder",
                                      "Ovelstra", "report", "mirror", "extract", "\n"};
  std::string bytes;
  bytes.reserve(size + 16);
  while (bytes.size() < size) {
    const std::uint64_t value = random();
    if (kind < 7) {  // random bytes
      bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    } else if (kind < 15) {  // binary records with a little noise
      const std::uint32_t record[4] = {static_cast<std::uint32_t>(bytes.size()), 0x00400000u, 0u,
                                       static_cast<std::uint32_t>(value & 0xFF)};
      bytes.append(reinterpret_cast<const char*>(record), sizeof record);
    } else {  // text
      bytes += words[value % std::size(words)];
      bytes += ' ';
    }
  }
  bytes.resize(size);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
}

// Writes the tree of about `mebibytes` MiB into `tree` (made when missing).
inline void MakeTree(const std::filesystem::path& tree, std::size_t mebibytes) {
  std::mt19937_64 random(mebibytes);
  const std::size_t average = mebibytes * 1024 * 1024 / kTreeFiles;
  for (int file = 0; file < kTreeFiles; ++file) {
    const std::filesystem::path folder =
        tree / ("group" + std::to_string(file % 30)) / ("part" + std::to_string(file % kTreeFolders));
    std::filesystem::create_directories(folder);
    const std::size_t size = average / 2 + random() % (average + 1);
    WriteTreeFile(folder / ("file" + std::to_string(file) + ".dat"), size, file % 20, random);
  }
  std::ofstream(tree / "Ovelstra.exe") << "MZ";
}

}  // namespace bench
