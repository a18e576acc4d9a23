// A signed archive of 4,000 files in 300 folders (35% random bytes, 40%
// compressible binary, 25% text; Info-ZIP zip -6) served by the local primary
// mirror. Install::Run takes it from status 2 to status 4 (download, signature
// check, clearing of the previous tree, extraction) in a fresh process, and
// curl + minisign -V + rm -rf + bsdtar -x do the same in the same run,
// alternately. Prints the median times, their ratio (the one-second wait that
// closes every download is left out) and the run's peak resident memory per
// archive size.
//
//   extract_pipeline_bench [rounds, default 3] [MiB ..., default 256 1024]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../measure.h"
#include "install.h"
#include "product_constants.h"
#include "support/local_services.h"
#include "support/temp_prefix.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::LocalServices;

constexpr double kClosingWaitSeconds = 1.0;
constexpr int kFiles = 4000;
constexpr int kFolders = 300;
constexpr char kProductDirectory[] = "C:\\Apps\\Ovelstra";

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

void WriteContent(const fs::path& path, std::size_t size, int kind, std::mt19937_64& random) {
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

// The archive at `archive`, made from a tree of about `mebibytes` MiB.
bool MakeArchive(const std::string& work, std::size_t mebibytes, const std::string& archive) {
  const fs::path tree = fs::path(work) / "tree";
  fs::remove_all(tree);
  std::mt19937_64 random(mebibytes);
  const std::size_t average = mebibytes * 1024 * 1024 / kFiles;
  for (int file = 0; file < kFiles; ++file) {
    const fs::path folder = tree / ("group" + std::to_string(file % 30)) / ("part" + std::to_string(file % kFolders));
    fs::create_directories(folder);
    const std::size_t size = average / 2 + random() % (average + 1);
    WriteContent(folder / ("file" + std::to_string(file) + ".dat"), size, file % 20, random);
  }
  std::ofstream(tree / "Ovelstra.exe") << "MZ";
  fs::remove(archive);
  const std::string command = "cd " + Quoted(tree.string()) + " && zip -q -r -6 " + Quoted(archive) + " . && minisign -S -s " +
                              Quoted(LocalServices::TrustDirectory() + "/signing.sec") + " -m " + Quoted(archive) +
                              " >/dev/null";
  const bool made = std::system(command.c_str()) == 0;
  fs::remove_all(tree);
  return made;
}

// Child mode: one install run; prints the seconds from status 2 to status 4 and the peak memory.
int RunOnce() {
  Clock::time_point urlSettled, installed;
  Install& install = Install::Instance();
  install.SetProgressCallback([](int, const std::string&) {});
  install.SetStatusCallback([&](int code) {
    if (code == 2) urlSettled = Clock::now();
    if (code == 4) installed = Clock::now();
  });
  if (!install.Run(kProductDirectory)) return 1;
  const double seconds = std::chrono::duration<double>(installed - urlSettled).count() - kClosingWaitSeconds;
  std::printf("%.4f %ld\n", seconds, bench::PeakResidentKiB());
  return 0;
}

struct RunResult {
  double seconds = -1;
  long peakKiB = -1;
};

RunResult RunInstallChild() {
  RunResult result;
  const std::string command = "/proc/" + std::to_string(getpid()) + "/exe --run-once 2>/dev/null";
  if (FILE* child = popen(command.c_str(), "r")) {
    if (std::fscanf(child, "%lf %ld", &result.seconds, &result.peakKiB) != 2) result.seconds = -1;
    if (pclose(child) != 0) result.seconds = -1;
  }
  return result;
}

// The same work with the public tools, from a tree left by the previous round.
double ToolsSeconds(const std::string& work, const std::string& url) {
  const std::string archive = work + "/tools.zip", tree = work + "/tools-tree";
  const std::string command =
      "curl -s -f -o " + Quoted(archive) + " " + Quoted(url) + " && curl -s -f -o " + Quoted(archive + ".minisig") +
      " " + Quoted(url + ".minisig") + " && minisign -V -q -p " + Quoted(LocalServices::TrustDirectory() + "/signing.pub") +
      " -m " + Quoted(archive) + " && rm -rf " + Quoted(tree) + " && mkdir " + Quoted(tree) + " && bsdtar -x -f " +
      Quoted(archive) + " -C " + Quoted(tree);
  const auto start = Clock::now();
  const int status = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return status == 0 ? seconds : -1;
}

std::string VersionAnswer() {
  return "{\"version\":{\"mode\":\"answer\",\"body\":\"{\\\"code\\\":0,\\\"durl\\\":\\\"" + endpoints::kPrimaryMirrorUrl +
         "\\\"}\"}}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--run-once") return RunOnce();
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::vector<std::size_t> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {256, 1024};

  testing_support::TempPrefix prefix;
  testing_support::TempDirectory work;
  LocalServices services(VersionAnswer());
  if (!services.ready()) {
    std::fprintf(stderr, "the local services did not start\n");
    return 1;
  }
  fs::create_directories(prefix.Host("C:\\Apps"));
  const std::string served = services.filesDirectory() + "/ovelstra.zip";
  for (std::size_t index = 0; index < sizes.size(); ++index) {
    if (!MakeArchive(work.path(), sizes[index], served)) {
      std::fprintf(stderr, "making the archive failed\n");
      return 1;
    }
    std::printf("archive of %zu MiB of files: %.1f MiB, %d rounds\n", sizes[index],
                fs::file_size(served) / 1048576.0, index == 0 ? rounds : 1);
    std::vector<double> ours, tools;
    long peakKiB = 0;
    for (int round = 0; round < (index == 0 ? rounds : 1); ++round) {
      const RunResult run = RunInstallChild();
      const double toolTime = index == 0 ? ToolsSeconds(work.path(), endpoints::kPrimaryMirrorUrl) : 1;
      if (run.seconds < 0 || toolTime < 0) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
      }
      ours.push_back(run.seconds);
      tools.push_back(toolTime);
      peakKiB = std::max(peakKiB, run.peakKiB);
    }
    if (index == 0) {
      std::printf("install run, status 2 to 4       %.3f s median\n", bench::Median(ours));
      std::printf("curl + minisign -V + rm + bsdtar %.3f s median\n", bench::Median(tools));
      std::printf("ratio                            %.3f (goal <= 1.0)\n", bench::Median(ours) / bench::Median(tools));
    }
    std::printf("peak resident memory of the run  %.1f MiB (goal: flat, <= 32 MiB)\n", peakKiB / 1024.0);
  }
  return 0;
}
