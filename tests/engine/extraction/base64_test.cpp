/*
 * Checks the base64 decoder with a table of short texts, accepted and refused, and then with long
 * ones on both sides of its length limit.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base64.h"

namespace {

// Turns the bytes into a string for easy comparison and keeps a refusal apart from an empty
// result.
std::optional<std::string> Decoded(const std::string& text) {
  const std::optional<std::vector<std::uint8_t>> bytes = engine::DecodeBase64(text);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// The key and signature lines are decoded by this alone; anything but clean base64 is refused.
TEST(Base64, DecodesWholeQuadsWithPaddingAtTheEndOnly) {
  // The texts with spaces or line ends are eight characters long, so a length check alone would
  // let them through.
  const struct {
    const char* text;
    std::optional<std::string> bytes;
  } cases[] = {
      {"TWFu", "Man"},
      {"TWE=", "Ma"},
      {"TQ==", "M"},
      {"+/+/", "\xfb\xff\xbf"},
      {"AAAA", std::string(3, '\0')},
      {"", std::nullopt},
      {"TWF", std::nullopt},
      {"TWFuT", std::nullopt},
      {"T===", std::nullopt},
      {"====", std::nullopt},
      {"TQ==TWFu", std::nullopt},
      {"T=Fu", std::nullopt},
      {"TW-u", std::nullopt},
      {"TW_u", std::nullopt},
      {"TW\xc3\xa4", std::nullopt},
      {"TWFu    ", std::nullopt},
      {"    TWFu", std::nullopt},
      {"TW\nFu   ", std::nullopt},
      {"TWFu\r\n\r\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Decoded(c.text), c.bytes) << c.text;
  EXPECT_EQ(Decoded(std::string(4096, 'A')), std::string(3072, '\0'));
  // 4100 is also a multiple of four and the characters are valid, so only the length can cause
  // this refusal.
  EXPECT_EQ(Decoded(std::string(4100, 'A')), std::nullopt) << "longer than any minisign line";
}

}  // namespace
