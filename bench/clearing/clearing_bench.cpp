// Install::ClearProductDirectory against `rm -r` on the same product tree (4,000 files
// in 300 folders, bench_tree.h): each round writes both trees, syncs them to disk, and
// removes them one after the other, taking turns at going first. Prints the medians
// and their ratio.
//
//   clearing_bench [rounds, default 5] [MiB, default 256]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../bench_tree.h"
#include "../measure.h"
#include "engine/install.h"
#include "support/temp_prefix.h"

using engine::Install;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kProductDirectory[] = "C:\\Apps\\Ovelstra";

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double ClearingSeconds() {
  const auto start = Clock::now();
  Install::Instance().ClearProductDirectory(kProductDirectory, false);
  return SecondsSince(start);
}

double RemovalSeconds(const fs::path& tree) {
  const auto start = Clock::now();
  const int status = std::system(("rm -r '" + tree.string() + "'").c_str());
  return status == 0 ? SecondsSince(start) : -1;
}

std::size_t FilesLeft(const fs::path& tree) {
  auto isFile = [](const fs::directory_entry& entry) { return !entry.is_directory(); };
  return static_cast<std::size_t>(std::count_if(fs::recursive_directory_iterator(tree), {}, isFile));
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::size_t mebibytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 256;
  testing_support::TempPrefix prefix;
  testing_support::TempDirectory work;
  const fs::path ours = prefix.Host(kProductDirectory), theirs = fs::path(work.path()) / "tree";
  std::vector<double> clearing, removal;
  for (int round = 0; round < rounds; ++round) {
    // Both trees written and on disk before either clock starts; who goes first alternates.
    for (const fs::path& tree : {ours, theirs}) {
      fs::remove_all(tree);
      bench::MakeTree(tree, mebibytes);
    }
    std::system("sync");
    if (round % 2 == 1) removal.push_back(RemovalSeconds(theirs));
    clearing.push_back(ClearingSeconds());
    if (round % 2 == 0) removal.push_back(RemovalSeconds(theirs));
    if (removal.back() < 0) {
      std::fprintf(stderr, "rm -r failed\n");
      return 1;
    }
    std::printf("round %d: ClearProductDirectory %.3f s, rm -r %.3f s\n", round + 1, clearing.back(), removal.back());
    if (const std::size_t left = FilesLeft(ours); left != 0) {
      std::fprintf(stderr, "the clearing left %zu files\n", left);
      return 1;
    }
  }
  const double oursMedian = bench::Median(clearing), theirsMedian = bench::Median(removal);
  std::printf("tree of %zu MiB, %d files, %d rounds\n", mebibytes, bench::kTreeFiles + 1, rounds);
  std::printf("ClearProductDirectory %.3f s, rm -r %.3f s, ratio %.3f (goal: <= 1.1)\n", oursMedian, theirsMedian,
              oursMedian / theirsMedian);
  return 0;
}
