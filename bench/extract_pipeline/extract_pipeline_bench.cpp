// A signed archive of 4,000 files in 300 folders (35% random bytes, 40%
// compressible binary, 25% text; Info-ZIP zip -6) served by the local primary
// mirror. Install::Run takes it from status 2 to status 4 (download, signature
// check, clearing of the previous tree, extraction) in a fresh process, and
// curl + minisign -V + rm -rf + bsdtar -x do the same in the same run,
// alternately. Prints the median times, their ratio (the one-second wait that
// closes every download is taken out through the waiter) and the run's peak resident memory per
// archive size.
//
//   extract_pipeline_bench [rounds, default 3] [MiB ..., default 256 1024]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../bench_tree.h"
#include "../measure.h"
#include "../tool_chain.h"
#include "../version_answer.h"
#include "engine/install.h"
#include "fixed_wait/fixed_wait.h"
#include "product/product_constants.h"
#include "support/archive_signing.h"
#include "support/local_services.h"
#include "support/temp_prefix.h"

using engine::Install;
using engine::InstallStatus;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::LocalServices;
using testing_support::SignWithLocalKey;

constexpr char kProductDirectory[] = "C:\\Apps\\Ovelstra";

// The archive at `archive`, made from a tree of about `mebibytes` MiB.
bool MakeArchive(const std::string& work, std::size_t mebibytes, const std::string& archive) {
  const fs::path tree = fs::path(work) / "tree";
  fs::remove_all(tree);
  bench::MakeTree(tree, mebibytes);
  fs::remove(archive);
  const std::string command =
      "cd " + bench::ShellQuoted(tree.string()) + " && zip -q -r -6 " + bench::ShellQuoted(archive) + " .";
  const bool made = std::system(command.c_str()) == 0 && SignWithLocalKey(archive);
  fs::remove_all(tree);
  return made;
}

// Seconds of the two stages: download, signature check and clearing; extraction.
struct Stages {
  double fetch = -1;
  double extract = -1;
  double Total() const { return fetch + extract; }
  bool Failed() const { return fetch < 0 || extract < 0; }
};

double SecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Child mode: one install run; prints its stages (status 2 to 3, 3 to 4) and its peak memory.
int RunOnce() {
  Clock::time_point urlSettled, cleared, installed;
  fixed_wait::ReplaceWaiter([](fixed_wait::Reason, DWORD) {});
  Install& install = Install::Instance();
  install.SetProgressCallback([](int, const std::string&) {});
  install.SetStatusCallback([&](InstallStatus status) {
    if (status == InstallStatus::Downloading) urlSettled = Clock::now();
    if (status == InstallStatus::Extracting) cleared = Clock::now();
    if (status == InstallStatus::CreatingShortcut) installed = Clock::now();
  });
  if (!install.Run(kProductDirectory)) return 1;
  std::printf("%.4f %.4f %ld\n", SecondsBetween(urlSettled, cleared),
              SecondsBetween(cleared, installed), bench::PeakResidentKiB());
  return 0;
}

Stages RunInstallChild(long& peakKiB) {
  Stages stages;
  const std::string command = "/proc/" + std::to_string(getpid()) + "/exe --run-once 2>/dev/null";
  if (FILE* child = popen(command.c_str(), "r")) {
    long peak = -1;
    if (std::fscanf(child, "%lf %lf %ld", &stages.fetch, &stages.extract, &peak) != 3) stages = Stages{};
    if (pclose(child) != 0) stages = Stages{};
    peakKiB = std::max(peakKiB, peak);
  }
  return stages;
}

// The same work with the public tools, from a tree left by the previous round.
Stages ToolStages(const std::string& work, const std::string& url) {
  const std::string archive = work + "/tools.zip", tree = work + "/tools-tree";
  return Stages{bench::CommandSeconds(bench::FetchCheckClearCommand(url, archive, tree)),
                bench::CommandSeconds(bench::ExtractCommand(archive, tree))};
}

void PrintComparison(const char* stage, std::vector<double> ours, std::vector<double> tools) {
  const double oursMedian = bench::Median(std::move(ours)), toolsMedian = bench::Median(std::move(tools));
  std::printf("%-34s ours %.3f s, tools %.3f s, ratio %.3f\n", stage, oursMedian, toolsMedian,
              oursMedian / toolsMedian);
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
  LocalServices services(bench::VersionAnswerNamingPrimaryMirror());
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
    std::vector<double> ours, tools, oursFetch, toolsFetch, oursExtract, toolsExtract;
    long peakKiB = 0;
    for (int round = 0; round < (index == 0 ? rounds : 1); ++round) {
      const Stages run = RunInstallChild(peakKiB);
      if (run.Failed()) {
        std::fprintf(stderr, "an install run failed\n");
        return 1;
      }
      const Stages tool = ToolStages(work.path(), endpoints::PrimaryMirrorUrl());
      if (tool.Failed()) {
        std::fprintf(stderr, "a tool failed\n");
        return 1;
      }
      ours.push_back(run.Total());
      tools.push_back(tool.Total());
      oursFetch.push_back(run.fetch);
      toolsFetch.push_back(tool.fetch);
      oursExtract.push_back(run.extract);
      toolsExtract.push_back(tool.extract);
    }
    PrintComparison("download, check, clear (medians)", oursFetch, toolsFetch);
    PrintComparison("extraction", oursExtract, toolsExtract);
    PrintComparison("whole pipeline (goal: ratio <= 0.75)", ours, tools);
    std::printf("peak resident memory of the run  %.1f MiB (goal: flat, <= 32 MiB)\n", peakKiB / 1024.0);
  }
  return 0;
}
