// The inline tags of a text shown with "showhtml": {b} {i} {u} {c #RRGGBB} and their
// closing forms, and {n} for a line break. Anything else that looks like a tag, and a
// closing tag that does not close the innermost open one, shows as written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// A stretch of text in one style; a line break is a "\n" in the text.
struct TextRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::optional<std::uint32_t> colour;  // 0xRRGGBB of the innermost {c}; none: the text's own
  bool operator==(const TextRun&) const = default;
};

// The runs of a text with inline tags, in order; a tag that opens or closes a style ends the
// run before it. Tags still open at the end close there.
std::vector<TextRun> ParseInlineTags(std::string_view text);
// The characters a text with inline tags shows, without the tags.
std::string InlineTagsToPlainText(std::string_view text);

}  // namespace toolkit
