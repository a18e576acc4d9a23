#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive_inspection.h"
#include "engine/archive_source.h"
#include "support/archive_folder.h"
#include "support/fixture_files.h"
#include "zip/archive.h"

namespace {

using engine::ArchiveInspection;
using engine::InspectArchive;
using fixtures::ReadHostFile;
using fixtures::WriteHostFile;
using testing_support::ArchiveFolder;

constexpr char kProductDirectory[] = "C:\\Program Files\\Ovelstra";  // 25 characters

class ArchiveInspectionTest : public ::testing::Test {
 protected:
  // As the install run will: through the held file, "not a zip archive" when Open refuses. The
  // archive is the one the build made under the label (make_inspection_fixtures.py).
  ArchiveInspection Inspect(const std::string& label, std::uint64_t allocationUnit = 4096) {
    const std::string bytes = ReadHostFile(std::string(OVELSTRA_INSPECTION_FIXTURES) + "/" + label + ".zip");
    EXPECT_FALSE(bytes.empty()) << "the build made " << label;
    WriteHostFile(folder_.Host("archive.zip"), bytes);
    engine::HeldArchiveFile file(folder_.Windows("archive.zip"));
    std::unique_ptr<zip::Archive> archive = zip::Archive::Open(std::make_unique<engine::ArchiveSource>(file.handle()));
    if (!archive) return ArchiveInspection{engine::kNotAZipArchive, {}, 0};
    return InspectArchive(*archive, kProductDirectory, allocationUnit);
  }

  ArchiveFolder folder_;
};

// Each archive is built for real, one fault each, by Python's zipfile and raw byte edits of its
// headers; the build writes the archive named after its label (make_inspection_fixtures.py).
TEST_F(ArchiveInspectionTest, RefusesEachHostileArchiveWithItsReason) {
  const std::string longName = "p/" + std::string(231, 'n');  // the full path's 259 characters still fit
  const struct {
    const char* label;
    std::string refusal;
  } cases[] = {
      {"accepted", ""},
      {"html page", engine::kNotAZipArchive},
      {"empty name", "empty name at entry 1"},
      {"leads outside", "name leads outside ../evil.dll"},
      {"ends in parent", "name leads outside bin/.."},
      {"control character", "forbidden character in bin/a\\x01.dll"},
      {"stream name", "forbidden character in bin/a.txt:hidden"},
      {"wildcard", "forbidden character in bin/what?.txt"},
      {"trailing dot", "name windows cannot hold bin/a.dll."},
      {"device name", "name windows cannot hold docs/NUL.txt"},
      {"backup folder", "reserved name .install-backup/journal"},
      {"lock file sanitised", "reserved name .INSTALL-LOCK"},
      {"lock file behind a dot", "reserved name ./.install-lock"},
      {"path too long", "path too long for " + longName + "n"},
      {"same name twice", "duplicate name x.dll"},
      {"case and separator", "duplicate name BIN\\a.dll"},
      {"empty and dot components", "duplicate name a/./B"},
      {"file then folder", "duplicate name a/b"},
      {"folder then file", "duplicate name A/B"},
      {"directory entry then file", "duplicate name docs"},
      {"main executable twice", "duplicate name ovelstra.EXE"},
      {"no entries", "no Ovelstra.exe at the top"},
      {"executable deeper down", "no Ovelstra.exe at the top"},
      {"executable in other case", "no Ovelstra.exe at the top"},
      {"executable as a folder", "no Ovelstra.exe at the top"},
      {"local name differs", "damaged entry bin/a.dll"},
      {"local name longer", "damaged entry bin/a.dll"},
      {"local size differs", "damaged entry bin/a.dll"},
      {"encrypted", "encrypted entry bin/a.dll"},
      {"method 12", "unsupported method 12 in bin/a.dll"},
      {"zip64 sizes missing", "damaged entry bin/a.dll"},
      {"stored sizes differ", "damaged entry bin/a.dll"},
      {"data past the end", "damaged entry bin/a.dll"},
      {"local header past the end", "damaged entry bin/a.dll"},
  };
  for (const auto& c : cases) {
    const ArchiveInspection inspection = Inspect(c.label);
    EXPECT_EQ(inspection.refusal, c.refusal) << c.label;
    EXPECT_EQ(inspection.entries.empty(), !c.refusal.empty()) << c.label;
  }
}

// Files take whole allocation units, folders one unit each, whether named by an entry or only
// implied by a file's name, and once however often they are named.
TEST_F(ArchiveInspectionTest, CountsWhatTheFilesTakeOnTheVolume) {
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
  const ArchiveInspection inspection = Inspect("large", 1);
  ASSERT_EQ(inspection.refusal, "");
  EXPECT_EQ(inspection.entries.size(), 30000u);
  std::uint64_t fileBytes = 2;
  for (int i = 0; i < 29999; ++i) fileBytes += static_cast<std::uint64_t>(i % 7);
  EXPECT_EQ(inspection.bytesOnVolume, fileBytes + 301);
}

}  // namespace
