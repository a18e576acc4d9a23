// A file of pseudo-random bytes signed with the build's local key, checked by
// ArchiveSignatureProblem in this process and, in the same rounds and alternately, by
// `minisign -V` (the same check), `b2sum` and `openssl dgst -blake2b512` (the hash
// alone). The file is read once before the first round, so every reader finds it in
// the page cache. Prints the median times and the ratio of ours to each tool.
//
//   authenticity_bench [rounds, default 5] [MiB, default 256]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../measure.h"
#include "../tool_chain.h"
#include "engine/archive_source.h"
#include "engine/authenticity.h"
#include "product/endpoints.h"
#include "support/archive_signing.h"
#include "support/local_services.h"
#include "support/temp_prefix.h"

namespace {

using Clock = std::chrono::steady_clock;

bool WriteRandomFile(const std::string& path, std::size_t mebibytes) {
  std::mt19937_64 random(mebibytes);
  std::vector<std::uint64_t> block(1u << 17);
  std::ofstream out(path, std::ios::binary);
  for (std::size_t written = 0; written < mebibytes; ++written) {
    std::generate(block.begin(), block.end(), random);
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
  }
  return static_cast<bool>(out);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Seconds of one check through the engine, or -1 when it did not accept the archive.
double CheckSeconds(const std::string& windowsPath, const std::string& signature) {
  const Clock::time_point start = Clock::now();
  engine::HeldArchiveFile archive(windowsPath);
  engine::ArchiveSource source(archive.handle());
  const std::string problem = engine::ArchiveSignatureProblem(source, signature, endpoints::kSigningKey);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!problem.empty()) std::fprintf(stderr, "the check refused the archive: %s\n", problem.c_str());
  return problem.empty() ? seconds : -1;
}

struct Tool {
  const char* name;
  std::string command;
  std::vector<double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::size_t mebibytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 256;

  testing_support::TempPrefix prefix;
  const std::string file = prefix.Host("C:\\ovelstra.zip");
  if (!WriteRandomFile(file, mebibytes) || !testing_support::SignWithLocalKey(file)) {
    std::fprintf(stderr, "making the signed file failed\n");
    return 1;
  }
  const std::string signature = ReadWholeFile(file + ".minisig");
  const std::string quoted = bench::ShellQuoted(file);
  const std::string key = bench::ShellQuoted(testing_support::LocalServices::TrustDirectory() + "/signing.pub");
  std::vector<Tool> tools = {
      {"minisign -V", "minisign -V -q -p " + key + " -m " + quoted, {}},
      {"b2sum", "b2sum " + quoted + " >/dev/null", {}},
      {"openssl dgst -blake2b512", "openssl dgst -blake2b512 " + quoted + " >/dev/null", {}},
  };
  if (bench::CommandSeconds("cat " + quoted + " >/dev/null") < 0) return 1;

  std::printf("%zu MiB, %d rounds\n", mebibytes, rounds);
  std::vector<double> ours;
  for (int round = 0; round < rounds; ++round) {
    ours.push_back(CheckSeconds("C:\\ovelstra.zip", signature));
    bool failed = ours.back() < 0;
    for (Tool& tool : tools) {
      tool.seconds.push_back(bench::CommandSeconds(tool.command));
      failed = failed || tool.seconds.back() < 0;
    }
    if (failed) {
      std::fprintf(stderr, "a check failed\n");
      return 1;
    }
  }
  const double oursMedian = bench::Median(ours);
  std::printf("%-26s %.3f s (%.0f MB/s)\n", "ArchiveSignatureProblem", oursMedian,
              mebibytes * 1048576.0 / oursMedian / 1e6);
  for (Tool& tool : tools) {
    const double median = bench::Median(tool.seconds);
    std::printf("%-26s %.3f s, ours / it %.3f\n", tool.name, median, oursMedian / median);
  }
  return 0;
}
