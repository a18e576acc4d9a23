// A large file from the local primary mirror through DownloadToFile and through
// the curl command line, alternately, in the same run. Prints the median times,
// their ratio (the one-second wait that closes every DownloadToFile is taken out through the waiter)
// and the peak resident memory of a process that downloads a small and a large file.
//
//   download_bench [size in MiB, default 256] [rounds, default 3]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../measure.h"
#include "engine/file_download.h"
#include "fixed_wait/fixed_wait.h"
#include "product/product_constants.h"
#include "support/local_services.h"
#include "support/temp_prefix.h"

using engine::DownloadToFile;

namespace {

using Clock = std::chrono::steady_clock;

void WriteTestFile(const std::string& path, std::size_t mebibytes) {
  std::ofstream file(path, std::ios::binary);
  // The fixed seed makes the bytes repeatable: a 16 MiB file equals the first 16 MiB of any larger
  // one.
  std::mt19937_64 generator(42);
  // One block is 1 MiB, 131072 words of 8 bytes, so the loop below runs once per MiB.
  std::vector<std::uint64_t> block(1024 * 1024 / sizeof(std::uint64_t));
  for (std::size_t i = 0; i < mebibytes; ++i) {
    for (auto& word : block) word = generator();
    file.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * sizeof(std::uint64_t)));
  }
}

// Child mode: one download in a fresh process; prints its transfer seconds and peak memory.
int DownloadOnce(const char* url, const char* target) {
  std::string errorText;
  // Has to be in place before the download starts, or the wait would count in the measured
  // seconds.
  fixed_wait::ReplaceWaiter([](fixed_wait::Reason, DWORD) {});
  const auto start = Clock::now();
  const int result = DownloadToFile(url, target, errorText);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // RunDownloadChild parses this line as two numbers, so its format and the scan there must change
  // together. The peak covers the whole life of the process, which is why each download gets its
  // own.
  std::printf("%.4f %ld\n", seconds, bench::PeakResidentKiB());
  return result == 0 ? 0 : 1;
}

// Negative values mean nothing was measured; main stops when the seconds are below zero.
struct ChildResult {
  double seconds = -1;
  long peakKiB = -1;
};

ChildResult RunDownloadChild(const std::string& url, const std::string& target) {
  // The path carries this process's id because /proc/self/exe would name the shell that popen
  // starts. Single quotes keep the backslashes of the Windows path literal.
  const std::string command = "/proc/" + std::to_string(getpid()) + "/exe --download-once '" + url + "' '" + target + "'";
  ChildResult result;
  if (FILE* child = popen(command.c_str(), "r")) {
    // If only the first number can be read, the time is already stored, so it is put back to -1.
    if (std::fscanf(child, "%lf %ld", &result.seconds, &result.peakKiB) != 2) result.seconds = -1;
    pclose(child);
  }
  return result;
}

// The time includes starting the shell and curl, while DownloadOnce times just the call. With -f
// an HTTP error gives a nonzero exit status and so -1.
double CurlSeconds(const std::string& url, const std::string& target) {
  const std::string command = "curl -s -f -o '" + target + "' '" + url + "'";
  const auto start = Clock::now();
  const int status = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return status == 0 ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  // Handled first, so that a child doesn't start a prefix and services of its own.
  if (argc == 4 && std::string(argv[1]) == "--download-once") return DownloadOnce(argv[2], argv[3]);
  const std::size_t mebibytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;

  testing_support::TempPrefix prefix;
  testing_support::LocalServices services;
  if (!services.ready()) {
    std::fprintf(stderr, "the local services did not start\n");
    return 1;
  }
  const std::string url = endpoints::PrimaryMirrorUrl();
  const std::string windowsTarget = "C:\\users\\Public\\bench.bin";
  const std::string curlTarget = prefix.Host("C:\\users\\Public\\curl.bin");
  const std::string served = services.filesDirectory() + "/ovelstra.zip";

  std::printf("download of %zu MiB from %s, %d rounds\n", mebibytes, url.c_str(), rounds);
  // The small file is fetched once, for its peak memory alone; the full-size file then replaces it
  // under the same URL.
  WriteTestFile(served, 16);
  const ChildResult small = RunDownloadChild(url, windowsTarget);
  WriteTestFile(served, mebibytes);
  std::vector<double> ours, curl;
  long peakKiB = 0;
  for (int round = 0; round < rounds; ++round) {
    const ChildResult child = RunDownloadChild(url, windowsTarget);
    const double curlTime = CurlSeconds(url, curlTarget);
    if (child.seconds < 0 || curlTime < 0) {
      std::fprintf(stderr, "a download failed\n");
      return 1;
    }
    ours.push_back(child.seconds);
    curl.push_back(curlTime);
    // The worst round counts, so one round with high memory use shows in the result.
    peakKiB = std::max(peakKiB, child.peakKiB);
  }
  const double oursMedian = bench::Median(ours), curlMedian = bench::Median(curl);
  std::printf("DownloadToFile (transfer)  %.3f s median\n", oursMedian);
  std::printf("curl command line          %.3f s median\n", curlMedian);
  // Above 1 means slower than curl: 2.10 s against 2.00 s gives 1.050, just within the goal.
  std::printf("ratio                      %.3f (goal <= 1.05)\n", oursMedian / curlMedian);
  std::printf("peak resident memory       %.1f MiB at 16 MiB, %.1f MiB at %zu MiB (goal: flat, < 16 MiB)\n",
              small.peakKiB / 1024.0, peakKiB / 1024.0, mebibytes);
  return 0;
}
