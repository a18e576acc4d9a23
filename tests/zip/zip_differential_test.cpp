// The reader against libarchive's bsdtar on a corpus of archives written by Python's
// zipfile and Info-ZIP zip: ZIP64 fields and end records, no entries, more than 65,535
// entries, UTF-8 names, spaces and deep paths, data descriptors from streaming, comments,
// a program before the archive. Both must list the same entries in the same order and
// give the same bytes for each, streamed or read whole. The build ran bsdtar on each
// archive and wrote down what it listed and extracted (make_zip_fixtures.py).
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zip/archive.h"
#include "zip_fixtures.h"

namespace {

constexpr const char* kArchives[] = {"mixed.zip",       "prefixed.zip",          "python_zip64.zip",
                                     "empty.zip",       "empty_with_comment.zip", "many.zip",
                                     "info_zip64.zip",  "streamed_tree.zip",      "streamed_stdin.zip"};

// What bsdtar gave for one entry.
struct OracleEntry {
  std::string name;
  bool isDirectory = false;
  std::string content;
};

// Reads the build's record: per entry "D <name>\n", or "F <size> <name>\n" and the bytes.
std::vector<OracleEntry> ParseOracle(const std::string& record) {
  std::vector<OracleEntry> entries;
  std::size_t at = 0;
  while (at < record.size()) {
    const std::size_t lineEnd = record.find('\n', at);
    const std::string line = record.substr(at, lineEnd - at);
    at = lineEnd + 1;
    OracleEntry entry;
    if (line.rfind("D ", 0) == 0) {
      entry.name = line.substr(2);
      entry.isDirectory = true;
    } else {
      const std::size_t sizeEnd = line.find(' ', 2);
      const std::size_t size = std::strtoull(line.c_str() + 2, nullptr, 10);
      entry.name = line.substr(sizeEnd + 1);
      entry.content = record.substr(at, size);
      at += size;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string Streamed(zip::Archive& archive, std::size_t index, zip::ReadStatus& status) {
  std::string content;
  status = archive.ReadEntry(index, [&](const std::uint8_t* data, std::size_t size) {
    content.append(reinterpret_cast<const char*>(data), size);
    return true;
  });
  return content;
}

std::string Whole(zip::Archive& archive, std::size_t index, zip::ReadStatus& status) {
  std::vector<std::uint8_t> content;
  status = archive.ReadWholeEntry(index, content);
  return std::string(content.begin(), content.end());
}

TEST(ZipDifferentialTest, ReadsWhatBsdtarReads) {
  for (const char* name : kArchives) {
    SCOPED_TRACE(name);
    const std::string bytes = zip_fixtures::Read(name);
    const std::vector<OracleEntry> oracle = ParseOracle(zip_fixtures::Read(std::string(name) + ".oracle"));
    auto archive = zip::Archive::OpenMemory(bytes.data(), bytes.size());
    ASSERT_TRUE(archive);
    std::vector<std::string> oracleNames;
    for (const OracleEntry& entry : oracle) oracleNames.push_back(entry.name);
    ASSERT_EQ(archive->Names(), oracleNames);
    for (std::size_t index = 0; index < archive->EntryCount(); ++index) {
      const zip::Entry& entry = archive->EntryAt(index);
      ASSERT_EQ(entry.IsDirectory(), oracle[index].isDirectory) << entry.name;
      if (entry.IsDirectory()) continue;
      zip::ReadStatus streamed, whole;
      ASSERT_EQ(Streamed(*archive, index, streamed), oracle[index].content) << entry.name;
      ASSERT_EQ(Whole(*archive, index, whole), oracle[index].content) << entry.name;
      ASSERT_EQ(streamed, zip::ReadStatus::kOk) << entry.name;
      ASSERT_EQ(whole, zip::ReadStatus::kOk) << entry.name;
      ASSERT_EQ(archive->CheckEntry(index), zip::ReadStatus::kOk) << entry.name;
    }
  }
}

}  // namespace
