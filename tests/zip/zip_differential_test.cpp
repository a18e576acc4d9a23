// The reader against libarchive's bsdtar on a corpus of archives written by Python's
// zipfile and Info-ZIP zip: ZIP64 fields and end records, no entries, more than 65,535
// entries, UTF-8 names, spaces and deep paths, data descriptors from streaming, comments,
// a program before the archive. Both must list the same entries in the same order and
// give the same bytes for each, streamed or read whole.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/archive_fixtures.h"
#include "support/temp_prefix.h"
#include "zip/archive.h"

namespace {

using fixtures::Quoted;
using fixtures::ReadHostFile;
using fixtures::RunPython;
using fixtures::RunShell;
using testing_support::TempDirectory;

constexpr char kCorpus[] = R"(import random, subprocess
rng = random.Random(19)
text = b'installer ' * 5000
def run(command): subprocess.run(command, shell=True, check=True)
with zipfile.ZipFile('mixed.zip', 'w') as z:
  z.comment = b'an archive comment'
  z.writestr('stored.bin', rng.randbytes(70000), zipfile.ZIP_STORED)
  z.writestr('deflated.txt', text, zipfile.ZIP_DEFLATED)
  z.writestr('empty.txt', b'', zipfile.ZIP_DEFLATED)
  z.writestr('folder/', b'')
  z.writestr('na\u00efve/\u65e5\u672c\u8a9e \u00e9t\u00e9.txt', 'utf-8'.encode(), zipfile.ZIP_DEFLATED)
  z.writestr('with space/a b  c.txt', b'spaces', zipfile.ZIP_DEFLATED)
  z.writestr('/'.join('level%02d' % i for i in range(40)) + '/deep.txt', b'deep', zipfile.ZIP_DEFLATED)
  z.writestr('large.bin', rng.randbytes(3 << 20), zipfile.ZIP_DEFLATED)
open('prefixed.zip', 'wb').write(b'MZ' + bytes(998) + open('mixed.zip', 'rb').read())
limit, zipfile.ZIP64_LIMIT = zipfile.ZIP64_LIMIT, 8  # every size and offset in ZIP64 fields
with zipfile.ZipFile('python_zip64.zip', 'w', zipfile.ZIP_DEFLATED) as z:
  for i in range(3):
    with z.open('part%d.bin' % i, 'w', force_zip64=True) as f:
      f.write(text[:1000 * (i + 1)])
zipfile.ZIP64_LIMIT = limit
zipfile.ZipFile('empty.zip', 'w').close()
with zipfile.ZipFile('empty_with_comment.zip', 'w') as z:
  z.comment = b'nothing inside'
with zipfile.ZipFile('many.zip', 'w') as z:
  for i in range(70000):
    z.writestr('many/%05d' % i, b'%d' % i)
os.makedirs('tree/sub dir/deeper')
open('tree/sub dir/deeper/text.txt', 'wb').write(text)
open('tree/noise.bin', 'wb').write(rng.randbytes(200000))
run('zip -q -r -fz info_zip64.zip tree')
run('zip -q - -r tree | cat > streamed_tree.zip')
run('cat mixed.zip | zip -q - - | cat > streamed_stdin.zip')
)";

constexpr const char* kArchives[] = {"mixed.zip",       "prefixed.zip",          "python_zip64.zip",
                                     "empty.zip",       "empty_with_comment.zip", "many.zip",
                                     "info_zip64.zip",  "streamed_tree.zip",      "streamed_stdin.zip"};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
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
  TempDirectory dir;
  ASSERT_EQ(RunPython(dir.path(), kCorpus), 0);
  for (const char* name : kArchives) {
    SCOPED_TRACE(name);
    const std::string path = dir.path() + "/" + name;
    const std::string extracted = dir.path() + "/" + name + ".out";
    std::filesystem::create_directory(extracted);
    ASSERT_EQ(RunShell("LC_ALL=C.UTF-8 bsdtar -tf " + Quoted(path) + " > " + Quoted(path + ".list") +
                       " && LC_ALL=C.UTF-8 bsdtar -xf " + Quoted(path) + " -C " + Quoted(extracted)),
              0);
    const std::string bytes = ReadHostFile(path);
    auto archive = zip::Archive::OpenMemory(bytes.data(), bytes.size());
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->Names(), Lines(ReadHostFile(path + ".list")));
    for (std::size_t index = 0; index < archive->EntryCount(); ++index) {
      const zip::Entry& entry = archive->EntryAt(index);
      const std::filesystem::path oracle = extracted + "/" + entry.name;
      if (entry.IsDirectory()) {
        EXPECT_TRUE(std::filesystem::is_directory(oracle)) << entry.name;
        continue;
      }
      ASSERT_TRUE(std::filesystem::is_regular_file(oracle)) << entry.name;
      const std::string expected = ReadHostFile(oracle);
      zip::ReadStatus streamed, whole;
      ASSERT_EQ(Streamed(*archive, index, streamed), expected) << entry.name;
      ASSERT_EQ(Whole(*archive, index, whole), expected) << entry.name;
      ASSERT_EQ(streamed, zip::ReadStatus::kOk) << entry.name;
      ASSERT_EQ(whole, zip::ReadStatus::kOk) << entry.name;
      ASSERT_EQ(archive->CheckEntry(index), zip::ReadStatus::kOk) << entry.name;
    }
  }
}

}  // namespace
