/*
 * Edits a copy of each table row's text in place with ReplaceAll and compares it with the expected
 * text.
 */
#include <string>

#include <gtest/gtest.h>

#include "system/browser.h"

namespace {

using system_integration::ReplaceAll;

// Inserted text is not searched again: "%1%1" doubles once to four, and "aaa" becomes "ba".
TEST(ReplaceAll, ReplacesEveryOccurrenceOnce) {
  const struct {
    std::string text, pattern, replacement, expected;
  } cases[] = {
      {"a %1 b %1", "%1", "URL", "a URL b URL"},
      {"%1%1", "%1", "%1%1", "%1%1%1%1"},
      {"aaa", "aa", "b", "ba"},
      {"no placeholder", "%1", "URL", "no placeholder"},
      {"", "%1", "URL", ""},
      {"same %1", "%1", "%1", "same %1"},
      {"empty pattern", "", "x", "empty pattern"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    ReplaceAll(text, c.pattern, c.replacement);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

}  // namespace
