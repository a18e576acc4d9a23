// Arbitrary bytes extracted as an archive into a temporary prefix: whatever
// happens, nothing may appear outside the destination directory.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/extract_archive.h"
#include "win32_stand_in/prefix.h"
#include "winapi.h"

using engine::ExtractArchive;

namespace {

namespace fs = std::filesystem;

// A prefix of its own for the whole fuzzing run, removed at exit.
struct FuzzPrefix {
  FuzzPrefix() : path((fs::temp_directory_path() / "ovelstra-fuzz.XXXXXX").string()) {
    if (!mkdtemp(path.data())) std::abort();
    setenv("OVELSTRA_PREFIX", path.c_str(), 1);
    win32::PrefixDirectory();  // its usual folders, made once before anything is counted
  }
  ~FuzzPrefix() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::string path;
};

const std::string& Prefix() {
  static const FuzzPrefix prefix;
  return prefix.path;
}

// Every entry of the prefix outside drive_c/fuzz/out.
std::size_t CountOutsideTheDestination() {
  std::size_t count = 0;
  const fs::path destination = fs::path(Prefix()) / "drive_c/fuzz/out";
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(Prefix(), error); it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (it->path() == destination) {
      it.disable_recursion_pending();
      continue;
    }
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path fuzzDirectory = fs::path(Prefix()) / "drive_c/fuzz";
  fs::create_directories(fuzzDirectory);
  static const std::size_t outsideBefore = CountOutsideTheDestination() + 1;  // + the archive itself
  std::ofstream(fuzzDirectory / "in.zip", std::ios::binary).write(reinterpret_cast<const char*>(data), size);

  std::string errorText;
  ExtractArchive("C:\\fuzz\\in.zip", "C:\\fuzz\\out", errorText);
  if (CountOutsideTheDestination() != outsideBefore) std::abort();

  fs::remove_all(fuzzDirectory / "out");
  return 0;
}
