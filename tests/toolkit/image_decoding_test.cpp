// Image decoding on this platform's decoder: every skin image against one kept decoding that
// both platforms must give, and the inputs a decoder must refuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "image_decoding.h"
#include "support/fixture_files.h"

namespace {

using toolkit::DecodedImage;
using toolkit::DecodeImage;

// JPEG decoders differ in their IDCT and chroma upsampling; gdk-pixbuf and Wine's WIC gave
// cell means at most 1 apart.
constexpr int kJpegTolerance = 2;
// Four by four cells with three channels each make 48 bytes, so a JPEG's kept string has 96 hex
// digits.
constexpr int kGrid = 4;

// One line of the kept file. The string holds cell means for a JPEG and a pixel hash for other
// images; which one it is follows from the file name.
struct KeptDecoding {
  int width = 0;
  int height = 0;
  std::string pixels;
};

// The length check comes first because the subtraction would wrap for a shorter name. The
// comparison is case-sensitive, and a bare ".jpg" does not count.
bool IsJpeg(const std::string& name) { return name.size() > 4 && name.substr(name.size() - 4) == ".jpg"; }

// Reads one image per line as name, width, height and pixel string, parted by white space, so a
// name cannot contain a space. A later line for the same name replaces the earlier one.
std::map<std::string, KeptDecoding> ReadKeptDecodings() {
  std::map<std::string, KeptDecoding> kept;
  std::istringstream lines(fixtures::ReadHostFile(OVELSTRA_KEPT_DECODING));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    KeptDecoding decoding;
    fields >> name >> decoding.width >> decoding.height >> decoding.pixels;
    kept[name] = decoding;
  }
  return kept;
}

std::string Hex(const std::string& bytes) {
  std::string hex;
  // Two digits and the terminating null that snprintf writes.
  char digits[3];
  // The bytes are taken as unsigned: a negative char would be widened with its sign and print as
  // more than two digits.
  for (unsigned char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    hex += digits;
  }
  return hex;
}

// FNV-1a, 64 bits, over each row's pixels as they lie in memory.
std::string PixelHash(const DecodedImage& image) {
  // The standard starting value of this hash. The multiplication below is meant to wrap at 64
  // bits, which unsigned arithmetic guarantees.
  std::uint64_t hash = 0xcbf29ce484222325u;
  const auto* bytes = reinterpret_cast<const unsigned char*>(image.pixels.data());
  for (int y = 0; y < image.height; ++y) {
    // Covers four bytes for each pixel and leaves out any padding at the end of the row, so the
    // stride does not affect the hash.
    for (int x = 0; x < image.width * 4; ++x) {
      hash = (hash ^ bytes[static_cast<std::size_t>(y) * image.stride + x]) * 0x100000001b3u;
    }
  }
  std::string big;
  // Highest byte first, so the hex text reads like the number itself, whatever the machine's byte
  // order.
  for (int shift = 56; shift >= 0; shift -= 8) big += static_cast<char>(hash >> shift);
  return Hex(big);
}

// Mean blue, green and red of each cell of a kGrid x kGrid grid, row by row.
std::string CellMeans(const DecodedImage& image) {
  std::string means;
  for (int row = 0; row < kGrid; ++row) {
    for (int column = 0; column < kGrid; ++column) {
      std::uint64_t sums[3] = {};
      std::uint64_t count = 0;
      // Neighbouring cells share their bounds, so each pixel falls into exactly one cell even when
      // the size is no multiple of 4: a height of 10 gives rows 0-1, 2-4, 5-6 and 7-9.
      for (int y = row * image.height / kGrid; y < (row + 1) * image.height / kGrid; ++y) {
        for (int x = column * image.width / kGrid; x < (column + 1) * image.width / kGrid; ++x, ++count) {
          // The stride counts bytes while pixels holds 32-bit words, hence the division by 4.
          std::uint32_t pixel = image.pixels[static_cast<std::size_t>(y) * image.stride / 4 + x];
          for (int channel = 0; channel < 3; ++channel) sums[channel] += (pixel >> (8 * channel)) & 0xFF;
        }
      }
      // Adding half the count rounds to the nearest value: a sum of 5 over 2 pixels gives 3, not
      // 2. The count must not be 0, so the image has to be at least 4 pixels wide and high.
      for (std::uint64_t sum : sums) means += static_cast<char>((sum + count / 2) / count);
    }
  }
  return Hex(means);
}

// Looks at the top byte of each word, where alpha lies. An image without pixels passes.
bool AllOpaque(const DecodedImage& image) {
  for (std::uint32_t pixel : image.pixels) {
    if (pixel >> 24 != 0xFF) return false;
  }
  return true;
}

// The largest difference between two equally long hex byte strings.
int LargestDifference(const std::string& kept, const std::string& decoded) {
  int largest = 0;
  // Steps through whole pairs of digits and stops at the end of the shorter string. Missing bytes
  // would go unnoticed, so the caller checks for equal lengths first.
  for (std::size_t i = 0; i + 1 < kept.size() && i + 1 < decoded.size(); i += 2) {
    int difference = std::abs(std::stoi(kept.substr(i, 2), nullptr, 16) - std::stoi(decoded.substr(i, 2), nullptr, 16));
    if (difference > largest) largest = difference;
  }
  return largest;
}

std::string SkinImage(const std::string& name) { return std::string(OVELSTRA_SKIN_IMAGES) + "/" + name; }

TEST(SkinImageDecodingTest, EveryImageDecodesAsKept) {
  std::map<std::string, KeptDecoding> kept = ReadKeptDecodings();
  std::vector<std::string> images = fixtures::TreeOf(OVELSTRA_SKIN_IMAGES);
  ASSERT_FALSE(images.empty());
  // Comparing the counts catches a kept line whose image is gone, which the loop over the images
  // could not see.
  EXPECT_EQ(images.size(), kept.size()) << "every skin image has one kept line, and no other";
  for (const std::string& name : images) {
    SCOPED_TRACE(name);
    std::optional<DecodedImage> image = DecodeImage(fixtures::ReadHostFile(SkinImage(name)));
    ASSERT_TRUE(image.has_value());
    // Rows must follow one another without padding. Together with the pixel count this is settled
    // before the helpers index into the pixels.
    ASSERT_EQ(image->stride, image->width * 4);
    ASSERT_EQ(image->pixels.size(), static_cast<std::size_t>(image->width) * image->height);
    // A JPEG is compared by means because its exact pixels depend on the decoder. Other images
    // must match bit for bit, so a hash is enough.
    std::string pixels = IsJpeg(name) ? CellMeans(*image) : PixelHash(*image);
    // Written in the format of the kept file, so a failure message shows the line that this
    // decoding would give.
    std::ostringstream line;
    line << name << ' ' << image->width << ' ' << image->height << ' ' << pixels;
    auto found = kept.find(name);
    if (found == kept.end()) {
      ADD_FAILURE() << "no kept line; decoded: " << line.str();
      // A missing line fails the test but does not end it, so the remaining images are still
      // checked.
      continue;
    }
    EXPECT_EQ(image->width, found->second.width) << "decoded: " << line.str();
    EXPECT_EQ(image->height, found->second.height) << "decoded: " << line.str();
    if (IsJpeg(name)) {
      EXPECT_TRUE(AllOpaque(*image));
      // The lengths have to agree before LargestDifference is meaningful; two empty strings in its
      // loop would give 0.
      ASSERT_EQ(pixels.size(), found->second.pixels.size()) << "decoded: " << line.str();
      EXPECT_LE(LargestDifference(found->second.pixels, pixels), kJpegTolerance) << "decoded: " << line.str();
    } else {
      EXPECT_EQ(pixels, found->second.pixels) << "decoded: " << line.str();
    }
  }
}

// The layout itself, which the kept hashes only fix: alpha in the top byte of each word, no
// colour above its alpha, an RGB PNG wholly opaque.
TEST(SkinImageDecodingTest, PixelsAreNativeArgbPremultiplied) {
  std::optional<DecodedImage> opaque = DecodeImage(fixtures::ReadHostFile(SkinImage("head.png")));
  ASSERT_TRUE(opaque.has_value());
  EXPECT_TRUE(AllOpaque(*opaque));
  std::optional<DecodedImage> translucent = DecodeImage(fixtures::ReadHostFile(SkinImage("logo_84_84.png")));
  ASSERT_TRUE(translucent.has_value());
  bool someTranslucent = false;
  for (std::uint32_t pixel : translucent->pixels) {
    std::uint32_t alpha = pixel >> 24;
    // In premultiplied form a colour is already scaled by its alpha: at an alpha of 128 no channel
    // can exceed 128.
    for (int channel = 0; channel < 3; ++channel) EXPECT_LE((pixel >> (8 * channel)) & 0xFF, alpha);
    someTranslucent = someTranslucent || (alpha > 0 && alpha < 255);
  }
  // Guards the check above: in an image with only opaque or clear pixels it would say nothing
  // about partly covered ones.
  EXPECT_TRUE(someTranslucent);
}

std::string Fixture(const std::string& name) {
  return fixtures::ReadHostFile(std::string(OVELSTRA_IMAGE_FIXTURES) + "/" + name);
}

TEST(ImageDecodingTest, RefusesWhatIsNoImageAndWhatIsTooLarge) {
  // Real images supply the damaged inputs. Half of such a file still begins correctly, so the
  // decoder has to notice that the rest is absent.
  std::string png = fixtures::ReadHostFile(SkinImage("logo_84_84.png"));
  std::string jpeg = fixtures::ReadHostFile(SkinImage("bg0.jpg"));
  struct Case {
    const char* what;
    std::string bytes;
    bool decodes;
  };
  // The limits are tested in pairs, the largest size accepted and the next one refused. 4096 x
  // 4096 is 16777216 pixels and 4097 x 4097 is 16785409. The width has a limit of its own, 32767,
  // and the pixel limit is checked for both formats.
  const Case cases[] = {
      {"empty", "", false},
      {"text", "<Window>not an image</Window>", false},
      {"GIF", Fixture("one_pixel.gif"), false},
      {"PNG signature only", png.substr(0, 8), false},
      {"truncated PNG", png.substr(0, png.size() / 2), false},
      {"JPEG header only", jpeg.substr(0, 600), false},
      {"truncated JPEG", jpeg.substr(0, jpeg.size() / 2), false},
      {"header declaring 100000 x 100000", Fixture("declared_huge.png"), false},
      {"PNG of 4096 x 4096 pixels, the most allowed", Fixture("largest.png"), true},
      {"PNG of 4097 x 4097 pixels", Fixture("too_many_pixels.png"), false},
      {"PNG 32767 pixels wide, the widest allowed", Fixture("widest.png"), true},
      {"PNG 32768 pixels wide", Fixture("too_wide.png"), false},
      {"JPEG of 4096 x 4096 pixels, the most allowed", Fixture("largest.jpg"), true},
      {"JPEG of 4097 x 4097 pixels", Fixture("too_many_pixels.jpg"), false},
  };
  for (const Case& c : cases) {
    // A refusal is an empty optional, so the damaged inputs must come back as a plain result and
    // not as an exception.
    EXPECT_EQ(DecodeImage(c.bytes).has_value(), c.decodes) << c.what;
  }
}

}  // namespace
