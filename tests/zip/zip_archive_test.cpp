#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zip/archive.h"
#include "zip/read_ahead.h"
#include "zip_fixtures.h"

namespace {

std::string AsText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class ZipArchiveTest : public ::testing::Test {
 protected:
  // skin.zip: a stored and a deflated entry, as the skin package holds them.
  void SetUp() override { bytes_ = zip_fixtures::Read("skin.zip"); }

  std::string bytes_;
};

TEST_F(ZipArchiveTest, ReadsEntriesFromMemoryByNameIgnoringCase) {
  auto archive = zip::Archive::OpenMemory(bytes_.data(), bytes_.size());
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->EntryCount(), 2u);
  EXPECT_EQ(archive->Names(), (std::vector<std::string>{"Main.xml", "images/logo.png"}));
  EXPECT_EQ(archive->Find("main.XML"), 0u);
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
  const std::size_t logoData = bytes_.find(std::string(1, '\0') + '\x01' + '\x02' + '\x03');
  ASSERT_NE(logoData, std::string::npos);
  bytes_[logoData + 100] ^= 0x5A;
  auto archive = zip::Archive::OpenMemory(bytes_.data(), bytes_.size());
  ASSERT_TRUE(archive);
  EXPECT_FALSE(archive->ReadEntry("images/logo.png")) << "CRC mismatch";
  EXPECT_TRUE(archive->ReadEntry("main.xml")) << "other entries stay readable";
}

// What an entry's headers declare is what a read gives, or nothing: a lying entry is
// refused, never cut to its declared size, and no content past that size reaches the sink.
// One-entry archives written byte by byte, most declaring in both headers something other
// than what their data holds, one per case and named after it (declarations/).
TEST(ZipEntryDeclarationTest, EntriesWhoseDataBeliesTheirHeadersAreRefused) {
  const struct {
    const char* label;
    zip::ReadStatus status;
  } cases[] = {
      {"honest deflated", zip::ReadStatus::kOk},
      {"honest stored", zip::ReadStatus::kOk},
      {"empty deflated without data", zip::ReadStatus::kOk},
      {"no data for declared content", zip::ReadStatus::kCorrupt},
      {"content past the declared size", zip::ReadStatus::kCorrupt},
      {"content shorter than declared", zip::ReadStatus::kCorrupt},
      {"size no stream can reach", zip::ReadStatus::kCorrupt},
      {"crc mismatch", zip::ReadStatus::kCorrupt},
      {"stored with unequal sizes", zip::ReadStatus::kCorrupt},
      {"stream ends before the data", zip::ReadStatus::kCorrupt},
      {"stream cut short", zip::ReadStatus::kCorrupt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string bytes = zip_fixtures::Read(std::string("declarations/") + c.label + ".zip");
    auto archive = zip::Archive::OpenMemory(bytes.data(), bytes.size());
    ASSERT_TRUE(archive);
    std::uint64_t delivered = 0;
    std::size_t largestChunk = 0;
    const zip::ReadStatus status = archive->ReadEntry(0, [&](const std::uint8_t*, std::size_t size) {
      delivered += size;
      largestChunk = std::max(largestChunk, size);
      return true;
    });
    EXPECT_EQ(status, c.status);
    EXPECT_LE(delivered, archive->EntryAt(0).uncompressedSize);
    EXPECT_LE(largestChunk, zip::Archive::kChunkSize);
    std::vector<std::uint8_t> whole;
    EXPECT_EQ(archive->ReadWholeEntry(0, whole), c.status) << "read in one piece";
    EXPECT_EQ(whole.size(), c.status == zip::ReadStatus::kOk ? archive->EntryAt(0).uncompressedSize : 0);
  }
}

// Read ahead on the helper thread, entries come out as a direct read gives them: small ones
// inflated whole, one past the whole-entry limit streamed in pieces, a damaged one refused;
// entries passed over are dropped, and the read-ahead starts anew for an earlier one.
TEST(ZipReadAheadTest, GivesWhatADirectReadGives) {
  std::string bytes = zip_fixtures::Read("read_ahead.zip");
  const std::size_t damaged = bytes.find("damaged") + 7;
  bytes[damaged + 4] ^= 0x40;
  auto archive = zip::Archive::OpenMemory(bytes.data(), bytes.size());
  ASSERT_TRUE(archive);
  auto direct = zip::Archive::OpenMemory(bytes.data(), bytes.size());
  auto read = [](auto& reader, std::size_t index, zip::ReadStatus& status) {
    std::string content;
    status = reader.ReadEntry(index, [&](const std::uint8_t* data, std::size_t size) {
      content.append(reinterpret_cast<const char*>(data), size);
      return true;
    });
    return content;
  };
  auto ahead = std::make_unique<zip::ReadAhead>(*archive, 0);
  for (std::size_t index = 0; index < archive->EntryCount(); index += (index == 10 ? 5 : 1)) {
    SCOPED_TRACE(archive->EntryAt(index).name);
    ASSERT_TRUE(ahead->Reaches(index));
    zip::ReadStatus aheadStatus, directStatus;
    const std::string content = read(*ahead, index, aheadStatus);
    const bool damaged = archive->EntryAt(index).name == "damaged";
    EXPECT_EQ(aheadStatus, damaged ? zip::ReadStatus::kCorrupt : zip::ReadStatus::kOk);
    if (aheadStatus != zip::ReadStatus::kOk) continue;
    EXPECT_EQ(content, read(*direct, index, directStatus));
    EXPECT_EQ(directStatus, zip::ReadStatus::kOk);
  }
  EXPECT_FALSE(ahead->Reaches(3));
  ahead.reset();
  ahead = std::make_unique<zip::ReadAhead>(*archive, 3);
  zip::ReadStatus status;
  EXPECT_EQ(read(*ahead, 3, status).size(), 3u * 997);
  EXPECT_EQ(status, zip::ReadStatus::kOk);
}

// A sink that refuses stops the entry; the next entry still comes whole.
TEST(ZipReadAheadTest, ARefusedEntryLeavesTheNextOneWhole) {
  const std::string bytes = zip_fixtures::Read("refused_entry.zip");
  auto archive = zip::Archive::OpenMemory(bytes.data(), bytes.size());
  ASSERT_TRUE(archive);
  zip::ReadAhead ahead(*archive, 0);
  EXPECT_EQ(ahead.ReadEntry(0, [](const std::uint8_t*, std::size_t) { return false; }),
            zip::ReadStatus::kSinkRefused);
  std::string next;
  EXPECT_EQ(ahead.ReadEntry(1, [&](const std::uint8_t* data, std::size_t size) {
              next.append(reinterpret_cast<const char*>(data), size);
              return true;
            }),
            zip::ReadStatus::kOk);
  EXPECT_EQ(next, "next");
}

TEST_F(ZipArchiveTest, RefusesWhatHoldsNoCentralDirectory) {
  const std::string html = "<html><body>404 Not Found</body></html>";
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
