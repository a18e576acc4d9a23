#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/archive_fixtures.h"
#include "support/temp_prefix.h"
#include "zip/archive.h"
#include "zip/read_ahead.h"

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

// One-entry archives written byte by byte, most declaring in both headers something other
// than what their data holds. Python writes one archive per case, named after it.
constexpr char kHandMadeArchives[] = R"(import struct, zlib
def archive(method, stored, size, crc):
  # A size past 32 bits goes into a ZIP64 field, in both headers.
  extra = struct.pack('<HHQ', 1, 8, size) if size > 0xFFFFFFFF else b''
  size = min(size, 0xFFFFFFFF)
  local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 45, 0, method, 0, 0x21, crc, len(stored), size, 5,
                      len(extra)) + b'e.bin' + extra
  central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 45, 45, 0, method, 0, 0x21, crc, len(stored), size, 5,
                        len(extra), 0, 0, 0, 0, 0) + b'e.bin' + extra
  end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(central), len(local) + len(stored), 0)
  return local + stored + central + end
def deflated(data):
  squeezer = zlib.compressobj(6, zlib.DEFLATED, -15)
  return squeezer.compress(data) + squeezer.flush()
content = bytes((i * 7) % 251 for i in range(50000))
packed = deflated(content)
cases = {
  'honest deflated': (8, packed, len(content), zlib.crc32(content)),
  'honest stored': (0, content, len(content), zlib.crc32(content)),
  'empty deflated without data': (8, b'', 0, 0),
  'no data for declared content': (8, b'', 1, zlib.crc32(b'x')),
  'content past the declared size': (8, packed, 1000, zlib.crc32(content[:1000])),
  'content shorter than declared': (8, packed, len(content) + 1, zlib.crc32(content)),
  'size no stream can reach': (8, packed, 1 << 50, zlib.crc32(content)),
  'crc mismatch': (8, packed, len(content), zlib.crc32(content) ^ 1),
  'stored with unequal sizes': (0, content, 1000, zlib.crc32(content[:1000])),
  'stream ends before the data': (8, packed + b'tail', len(content), zlib.crc32(content)),
  'stream cut short': (8, packed[:len(packed) // 2], len(content), zlib.crc32(content)),
}
for label, fields in cases.items():
  open(label + '.zip', 'wb').write(archive(*fields))
)";

// What an entry's headers declare is what a read gives, or nothing: a lying entry is
// refused, never cut to its declared size, and no content past that size reaches the sink.
TEST(ZipEntryDeclarationTest, EntriesWhoseDataBeliesTheirHeadersAreRefused) {
  TempDirectory dir;
  ASSERT_EQ(RunPython(dir.path(), kHandMadeArchives), 0);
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
    const std::string bytes = ReadHostFile(dir.path() + "/" + c.label + ".zip");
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
  TempDirectory dir;
  ASSERT_EQ(RunPython(dir.path(),
                      "with zipfile.ZipFile('a.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
                      "  for i in range(40):\n"
                      "    z.writestr('f%d' % i, bytes(b & 63 for b in os.urandom(i * 997)))\n"
                      "  z.writestr('large', bytes(b & 15 for b in os.urandom(5 << 20)))\n"
                      "  z.writestr('stored', b'plain', zipfile.ZIP_STORED)\n"
                      "  z.writestr('damaged', b'd' * 5000)\n"
                      "  z.writestr('after', b'after')\n"),
            0);
  std::string bytes = ReadHostFile(dir.path() + "/a.zip");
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
  TempDirectory dir;
  ASSERT_EQ(RunPython(dir.path(),
                      "with zipfile.ZipFile('a.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
                      "  z.writestr('large', os.urandom(3 << 20))\n"
                      "  z.writestr('next', b'next')\n"),
            0);
  const std::string bytes = ReadHostFile(dir.path() + "/a.zip");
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
