// Inline tags read into styled runs, and the plain text accessible names use.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "inline_tags.h"

namespace {

using toolkit::TextRun;

// Builds one expected run, assigning field by field so nothing depends on the order of TextRun's
// members. A colour of nullopt means the run carries none, which differs from 0, a real black.
TextRun Run(const char* text, bool bold, bool italic, bool underline, std::optional<std::uint32_t> colour) {
  TextRun run;
  run.text = text;
  run.bold = bold;
  run.italic = italic;
  run.underline = underline;
  run.colour = colour;
  return run;
}
TextRun Plain(const char* text) { return Run(text, false, false, false, std::nullopt); }
TextRun Bold(const char* text) { return Run(text, true, false, false, std::nullopt); }
TextRun BoldItalic(const char* text) { return Run(text, true, true, false, std::nullopt); }
TextRun Underlined(const char* text) { return Run(text, false, false, true, std::nullopt); }
TextRun Coloured(const char* text, std::uint32_t colour) { return Run(text, false, false, false, colour); }

// Both functions read the same text independently, so each case pins the runs and the plain text
// separately.
TEST(InlineTags, TextReadsIntoStyledRunsAndItsPlainText) {
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
    const char* plain;
  };
  // Neighbouring text of one style is expected as a single run: "one{n}two" gives one run holding
  // a newline, not three. Closing a nested colour goes back to the enclosing one, so the red,
  // green, red case has three runs. Tags around nothing leave no run at all.
  const Case cases[] = {
      {"", {}, ""},
      {"Terms & <conditions>", {Plain("Terms & <conditions>")}, "Terms & <conditions>"},
      {"{b}Terms{/b} apply", {Bold("Terms"), Plain(" apply")}, "Terms apply"},
      {"{b}a{i}b{/i}c{/b}", {Bold("a"), BoldItalic("b"), Bold("c")}, "abc"},
      {"{u}open to the end", {Underlined("open to the end")}, "open to the end"},
      {"one{n}two", {Plain("one\ntwo")}, "one\ntwo"},
      {"{c #FF0000}red{c #00ff00}green{/c}red{/c}",
       {Coloured("red", 0xFF0000), Coloured("green", 0x00FF00), Coloured("red", 0xFF0000)},
       "redgreenred"},
      // A closing tag that is not the innermost open one, and unknown or malformed tags,
      // show as written.
      {"{b}Terms{/i} x", {Bold("Terms{/i} x")}, "Terms{/i} x"},
      {"{c #GG0000}x {x} {/c}", {Plain("{c #GG0000}x {x} {/c}")}, "{c #GG0000}x {x} {/c}"},
      {"{c #FF00001}x", {Plain("{c #FF00001}x")}, "{c #FF00001}x"},
      {"a {b unclosed", {Plain("a {b unclosed")}, "a {b unclosed"},
      {"{b}{/b}{i}{/i}", {}, ""},
      {"{B}caps{/B}", {Plain("{B}caps{/B}")}, "{B}caps{/B}"},
  };
  for (const Case& c : cases) {
    // Names the text in the failure output, since both checks below run once for each case.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(toolkit::ParseInlineTags(c.text), c.runs);
    EXPECT_EQ(toolkit::InlineTagsToPlainText(c.text), c.plain);
  }
}

}  // namespace
