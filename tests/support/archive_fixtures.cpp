#include "support/archive_fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace fixtures {

int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

int RunPython(const std::string& directory, const std::string& program) {
  const std::string script = directory + "/make_archive.py";
  WriteHostFile(script, "import os, time, zipfile\n" + program);
  return RunShell("cd " + Quoted(directory) + " && python3 make_archive.py");
}

std::string ReadHostFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteHostFile(const std::string& hostPath, const std::string& bytes) {
  std::ofstream(hostPath, std::ios::binary) << bytes;
}

std::vector<std::string> TreeOf(const std::string& hostDirectory) {
  namespace fs = std::filesystem;
  std::vector<std::string> tree;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(hostDirectory, error); it != fs::recursive_directory_iterator();
       it.increment(error)) {
    std::string relative = fs::relative(it->path(), hostDirectory).string();
    if (it->is_directory() && !it->is_symlink()) relative += '/';
    tree.push_back(relative);
  }
  std::sort(tree.begin(), tree.end());
  return tree;
}

std::string MakeSigningKey(const std::string& directory, const std::string& stem) {
  const std::string pub = directory + "/" + stem + ".pub";
  const std::string sec = directory + "/" + stem + ".sec";
  EXPECT_EQ(RunShell("minisign -G -W -f -p " + Quoted(pub) + " -s " + Quoted(sec) + " >/dev/null"), 0);
  const std::string text = ReadHostFile(pub);
  const std::size_t lineStart = text.find('\n') + 1;
  return text.substr(lineStart, text.find('\n', lineStart) - lineStart);
}

void Sign(const std::string& file, const std::string& secretKey, const std::string& trustedComment, bool legacy) {
  EXPECT_EQ(RunShell("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + Quoted(secretKey) + " -m " +
                Quoted(file) + " -t " + Quoted(trustedComment) + " </dev/null >/dev/null"),
            0);
}

}  // namespace fixtures
