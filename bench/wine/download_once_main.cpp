// One download through DownloadToFile in the Windows build, for wine_figures.py: prints the
// transfer's seconds and the process's peak working set in KiB. The one-second wait that
// closes every download is taken out, as in the Linux download benchmark.
//
//   wine_download_once <url> <target path>
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/file_download.h"
#include "fixed_wait/fixed_wait.h"
#include "winapi.h"

#include <psapi.h>

namespace {

long PeakWorkingSetKiB() {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
  return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <url> <target path>\n", argv[0]);
    return 2;
  }
  fixed_wait::ReplaceWaiter([](fixed_wait::Reason, DWORD) {});
  std::string errorText;
  const auto start = std::chrono::steady_clock::now();
  const int result = engine::DownloadToFile(argv[1], argv[2], errorText);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (result != 0) {
    std::fprintf(stderr, "download failed: %s\n", errorText.c_str());
    return 1;
  }
  std::printf("%.4f %ld\n", seconds, PeakWorkingSetKiB());
  return 0;
}
