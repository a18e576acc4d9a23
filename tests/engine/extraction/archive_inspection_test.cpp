#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive_inspection.h"
#include "engine/archive_source.h"
#include "support/archive_fixtures.h"
#include "support/temp_prefix.h"
#include "zip/archive.h"

namespace {

using engine::ArchiveInspection;
using engine::InspectArchive;
using fixtures::RunPython;
using testing_support::TempPrefix;

constexpr char kProductDirectory[] = "C:\\Program Files\\Ovelstra";  // 25 characters

// make(label, names): Python's zipfile writes Ovelstra.exe (unless `exe` says otherwise)
// and the named entries. edit(label, name, changes): an archive with the entry `name`, then
// raw byte edits of its local header or central record: (where, offset, struct format, value).
constexpr char kArchiveMakers[] = R"(import struct, warnings
warnings.simplefilter('ignore')
def make(label, names, exe='Ovelstra.exe', method=zipfile.ZIP_DEFLATED):
  with zipfile.ZipFile(label + '.zip', 'w', method) as z:
    if exe: z.writestr(exe, b'MZ' * 50)
    for name in names: z.writestr(name, b'' if name.endswith('/') else b'data ' * 20)
def edit(label, name, changes, method=zipfile.ZIP_DEFLATED):
  make(label, [name], method=method)
  data = bytearray(open(label + '.zip', 'rb').read())
  central = data.rfind(name.encode()) - 46
  local = struct.unpack_from('<I', data, central + 42)[0]
  for where, offset, form, value in changes:
    struct.pack_into('<' + form, data, (local if where == 'local' else central) + offset, value)
  open(label + '.zip', 'wb').write(data)
)";

class ArchiveInspectionTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(prefix_.Host("C:\\Work")); }

  // Runs `program` after the makers in C:\Work.
  void Make(const std::string& program) {
    ASSERT_EQ(RunPython(prefix_.Host("C:\\Work"), kArchiveMakers + program), 0);
  }
  // As the install run will: through the held file, "not a zip archive" when Open refuses.
  ArchiveInspection Inspect(const std::string& label, std::uint64_t allocationUnit = 4096) {
    engine::HeldArchiveFile file("C:\\Work\\" + label + ".zip");
    std::unique_ptr<zip::Archive> archive = zip::Archive::Open(std::make_unique<engine::ArchiveSource>(file.handle()));
    if (!archive) return ArchiveInspection{engine::kNotAZipArchive, {}, 0};
    return InspectArchive(*archive, kProductDirectory, allocationUnit);
  }

  TempPrefix prefix_;
};

// Each archive is built for real, one fault each; Python writes the archive named after its label.
TEST_F(ArchiveInspectionTest, RefusesEachHostileArchiveWithItsReason) {
  const std::string longName = "p/" + std::string(231, 'n');  // the full path's 259 characters still fit
  const struct {
    const char* label;
    std::string python;
    std::string refusal;
  } cases[] = {
      {"accepted", "make(L, ['bin/', 'BIN/', 'bin/x.dll', 'docs/.install-lock', '" + longName + "'])", ""},
      {"html page", "open(L + '.zip', 'w').write('<html>404</html>')", engine::kNotAZipArchive},
      {"empty name", "make(L, ['C:/'])", "empty name at entry 1"},
      {"leads outside", "make(L, ['../evil.dll'])", "name leads outside ../evil.dll"},
      {"ends in parent", "make(L, ['bin/..'])", "name leads outside bin/.."},
      {"control character", "make(L, ['bin/a\\x01.dll'])", "forbidden character in bin/a\\x01.dll"},
      {"stream name", "make(L, ['bin/a.txt:hidden'])", "forbidden character in bin/a.txt:hidden"},
      {"wildcard", "make(L, ['bin/what?.txt'])", "forbidden character in bin/what?.txt"},
      {"trailing dot", "make(L, ['bin/a.dll.'])", "name windows cannot hold bin/a.dll."},
      {"device name", "make(L, ['docs/NUL.txt'])", "name windows cannot hold docs/NUL.txt"},
      {"backup folder", "make(L, ['.install-backup/journal'])", "reserved name .install-backup/journal"},
      {"lock file sanitised", "make(L, ['/.INSTALL-LOCK'])", "reserved name .INSTALL-LOCK"},
      {"lock file behind a dot", "make(L, ['./.install-lock'])", "reserved name ./.install-lock"},
      {"path too long", "make(L, ['" + longName + "n'])", "path too long for " + longName + "n"},
      {"same name twice", "make(L, ['x.dll', 'x.dll'])", "duplicate name x.dll"},
      {"case and separator", "make(L, ['bin/A.dll', 'BIN\\\\a.dll'])", "duplicate name BIN\\a.dll"},
      {"empty and dot components", "make(L, ['a//b', 'a/./B'])", "duplicate name a/./B"},
      {"file then folder", "make(L, ['a', 'a/b'])", "duplicate name a/b"},
      {"folder then file", "make(L, ['a/b/c', 'A/B'])", "duplicate name A/B"},
      {"directory entry then file", "make(L, ['docs/', 'docs'])", "duplicate name docs"},
      {"main executable twice", "make(L, ['ovelstra.EXE'])", "duplicate name ovelstra.EXE"},
      {"no entries", "make(L, [], exe=None)", "no Ovelstra.exe at the top"},
      {"executable deeper down", "make(L, ['bin/Ovelstra.exe'], exe=None)", "no Ovelstra.exe at the top"},
      {"executable in other case", "make(L, [], exe='ovelstra.exe')", "no Ovelstra.exe at the top"},
      {"executable as a folder", "make(L, ['Ovelstra.exe/'], exe=None)", "no Ovelstra.exe at the top"},
      {"local name differs", "edit(L, 'bin/a.dll', [('local', 30, '9s', b'bin/b.dll')])", "damaged entry bin/a.dll"},
      {"local name longer", "edit(L, 'bin/a.dll', [('local', 26, 'H', 10)])", "damaged entry bin/a.dll"},
      {"local size differs", "edit(L, 'bin/a.dll', [('local', 22, 'I', 999)])", "damaged entry bin/a.dll"},
      {"encrypted", "edit(L, 'bin/a.dll', [('central', 8, 'H', 1), ('local', 6, 'H', 1)])",
       "encrypted entry bin/a.dll"},
      {"method 12", "edit(L, 'bin/a.dll', [('central', 10, 'H', 12), ('local', 8, 'H', 12)])",
       "unsupported method 12 in bin/a.dll"},
      {"zip64 sizes missing",
       "edit(L, 'bin/a.dll', [('central', 20, 'I', 0xFFFFFFFF), ('central', 24, 'I', 0xFFFFFFFF)])",
       "damaged entry bin/a.dll"},
      {"stored sizes differ",
       "edit(L, 'bin/a.dll', [('central', 24, 'I', 99), ('local', 22, 'I', 99)], zipfile.ZIP_STORED)",
       "damaged entry bin/a.dll"},
      {"data past the end", "edit(L, 'bin/a.dll', [('central', 20, 'I', 10**6), ('local', 18, 'I', 10**6)])",
       "damaged entry bin/a.dll"},
      {"local header past the end", "edit(L, 'bin/a.dll', [('central', 42, 'I', 10**6)])",
       "damaged entry bin/a.dll"},
  };
  std::string program;
  for (const auto& c : cases) program += "L = '" + std::string(c.label) + "'\n" + c.python + "\n";
  Make(program);
  for (const auto& c : cases) {
    const ArchiveInspection inspection = Inspect(c.label);
    EXPECT_EQ(inspection.refusal, c.refusal) << c.label;
    EXPECT_EQ(inspection.entries.empty(), !c.refusal.empty()) << c.label;
  }
}

// Files take whole allocation units, folders one unit each, whether named by an entry or only
// implied by a file's name, and once however often they are named.
TEST_F(ArchiveInspectionTest, CountsWhatTheFilesTakeOnTheVolume) {
  Make("with zipfile.ZipFile('good.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
       "  z.writestr('Ovelstra.exe', b'M' * 5000)\n"
       "  z.writestr('bin/', b'')\n"
       "  z.writestr('bin/a.dll', b'a' * 4096, zipfile.ZIP_STORED)\n"
       "  z.writestr('bin/empty.txt', b'')\n"
       "  z.writestr('BIN/', b'')\n"
       "  z.writestr('/docs/guide/readme.txt', b'r')\n");
  const ArchiveInspection inspection = Inspect("good");
  ASSERT_EQ(inspection.refusal, "");
  const std::vector<engine::InspectedEntry> expected = {
      {0, "Ovelstra.exe", false, 5000}, {1, "bin/", true, 0},       {2, "bin/a.dll", false, 4096},
      {3, "bin/empty.txt", false, 0},   {4, "BIN/", true, 0},       {5, "docs/guide/readme.txt", false, 1},
  };
  ASSERT_EQ(inspection.entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(inspection.entries[i].index, expected[i].index);
    EXPECT_EQ(inspection.entries[i].name, expected[i].name);
    EXPECT_EQ(inspection.entries[i].isDirectory, expected[i].isDirectory);
    EXPECT_EQ(inspection.entries[i].size, expected[i].size);
  }
  // Files 2 + 1 + 0 + 1 units, folders bin, docs and docs/guide.
  EXPECT_EQ(inspection.bytesOnVolume, 7u * 4096);
  EXPECT_EQ(Inspect("good", 1).bytesOnVolume, 5000u + 4096 + 0 + 1 + 3);
}

// A product's worth of entries: 30,000 files in 300 folders, each folder named by the
// files only. Inspection reads every local header; its time shows in the test's output.
TEST_F(ArchiveInspectionTest, InspectsThirtyThousandEntries) {
  Make("with zipfile.ZipFile('large.zip', 'w') as z:\n"
       "  z.writestr('Ovelstra.exe', b'MZ')\n"
       "  for i in range(29999): z.writestr('lib/part%03d/file%05d.dat' % (i % 300, i), b'x' * (i % 7))\n");
  const ArchiveInspection inspection = Inspect("large", 1);
  ASSERT_EQ(inspection.refusal, "");
  EXPECT_EQ(inspection.entries.size(), 30000u);
  std::uint64_t fileBytes = 2;
  for (int i = 0; i < 29999; ++i) fileBytes += static_cast<std::uint64_t>(i % 7);
  EXPECT_EQ(inspection.bytesOnVolume, fileBytes + 301);
}

}  // namespace
