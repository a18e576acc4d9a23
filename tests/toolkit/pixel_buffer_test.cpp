// Painting into a caller's pixel buffer whose rows are longer than the picture, as a
// bitmap's may be: the same pixels as in a buffer with tight rows, and the padding untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "skin_fixture.h"
#include "toolkit/fonts.h"
#include "toolkit/pixel_buffer.h"

namespace {

constexpr std::uint32_t kUntouched = 0x12345678;

TEST(PixelBuffer, PaddedRowsGetTheSamePixelsAndThePaddingIsLeftAlone) {
  toolkit::SharedFonts().Clear();
  toolkit_testing::UseRealSkin();
  toolkit::WindowContent content;
  ASSERT_TRUE(toolkit_testing::BuildSized("install.xml", content));
  const int scale = 2;
  const int wide = content.GetSize().cx * scale;
  const int high = content.GetSize().cy * scale;
  const int padding = 5;  // words at the end of each row

  std::vector<std::uint32_t> tight(static_cast<std::size_t>(wide) * high, kUntouched);
  content.Paint(toolkit::PixelBuffer{tight.data(), wide, high, wide * 4, scale});
  std::vector<std::uint32_t> padded(static_cast<std::size_t>(wide + padding) * high, kUntouched);
  content.Paint(toolkit::PixelBuffer{padded.data(), wide, high, (wide + padding) * 4, scale});

  int differing = 0, paddingTouched = 0;
  for (int y = 0; y < high; ++y) {
    const std::uint32_t* row = padded.data() + static_cast<std::size_t>(y) * (wide + padding);
    for (int x = 0; x < wide; ++x) differing += row[x] != tight[static_cast<std::size_t>(y) * wide + x];
    for (int x = wide; x < wide + padding; ++x) paddingTouched += row[x] != kUntouched;
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(paddingTouched, 0);
}

}  // namespace
