/*
 * Reads a small zip archive from memory and checks look-up by name, the data of its entries and
 * the refusal of damaged input. The archive is written by Python's zipfile, so the reader is
 * measured against another implementation. Each test works on its own copy of the bytes and can
 * change them before opening.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive_fixtures.h"
#include "support/temp_prefix.h"
#include "zip/archive.h"

namespace {

using fixtures::ReadHostFile;
using fixtures::RunPython;
using testing_support::TempDirectory;

std::string AsText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class ZipArchiveTest : public ::testing::Test {
 protected:
  // skin.zip: a stored and a deflated entry, as the skin package holds them.
  void SetUp() override {
    ASSERT_EQ(RunPython(dir_.path(),
                        "with zipfile.ZipFile('skin.zip', 'w') as z:\n"
                        "  z.writestr('Main.xml', '<Window/>' * 500, zipfile.ZIP_DEFLATED)\n"
                        "  z.writestr('images/logo.png', bytes(range(256)), zipfile.ZIP_STORED)\n"),
              0);
    bytes_ = ReadHostFile(dir_.path() + "/skin.zip");
  }

  TempDirectory dir_;
  std::string bytes_;
};

TEST_F(ZipArchiveTest, ReadsEntriesFromMemoryByNameIgnoringCase) {
  auto archive = zip::Archive::OpenMemory(bytes_.data(), bytes_.size());
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->EntryCount(), 2u);
  EXPECT_EQ(archive->Names(), (std::vector<std::string>{"Main.xml", "images/logo.png"}));
  EXPECT_EQ(archive->Find("main.XML"), 0u);
  // A name has to match in full; a mere prefix finds nothing.
  EXPECT_FALSE(archive->Find("Main.xm"));

  std::string expected;
  for (int i = 0; i < 500; ++i) expected += "<Window/>";
  EXPECT_EQ(AsText(archive->ReadEntry("MAIN.xml").value()), expected);
  const std::vector<std::uint8_t> logo = archive->ReadEntry("images/LOGO.png").value();
  ASSERT_EQ(logo.size(), 256u);
  EXPECT_EQ(logo[255], 255);
  EXPECT_FALSE(archive->ReadEntry("missing.xml"));
}

// A changed data byte must give no data at all, never wrong data.
TEST_F(ZipArchiveTest, DamagedDataIsRefused) {
  // The stored logo lies in the file as it is, so its first bytes 0, 1, 2, 3 give its position.
  // The zero is built separately because a literal starting with it would make an empty string.
  const std::size_t logoData = bytes_.find(std::string(1, '\0') + '\x01' + '\x02' + '\x03');
  ASSERT_NE(logoData, std::string::npos);
  // Byte 100 of the logo changes from 0x64 to 0x3E. The directory is untouched, so the archive
  // still opens and the damage shows only when the entry is read.
  bytes_[logoData + 100] ^= 0x5A;
  auto archive = zip::Archive::OpenMemory(bytes_.data(), bytes_.size());
  ASSERT_TRUE(archive);
  EXPECT_FALSE(archive->ReadEntry("images/logo.png")) << "CRC mismatch";
  EXPECT_TRUE(archive->ReadEntry("main.xml")) << "other entries stay readable";
}

TEST_F(ZipArchiveTest, RefusesWhatHoldsNoCentralDirectory) {
  const std::string html = "<html><body>404 Not Found</body></html>";
  // The end record takes 22 bytes when there is no comment, so cutting 30 removes it and the tail
  // of the directory. The first 200 bytes end within the entries, as the logo alone has 256.
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"html page", html},
      {"archive cut short", bytes_.substr(0, bytes_.size() - 30)},
      {"only the start", bytes_.substr(0, 200)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(zip::Archive::OpenMemory(c.bytes.data(), c.bytes.size())) << c.label;
  }
}

}  // namespace
