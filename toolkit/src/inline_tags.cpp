/*
 * Splits text with inline tags in braces into runs of one style each. ParseInlineTags scans for
 * braces and keeps a stack of open tags, which ApplyStyleTag changes and StyleOf turns into the
 * style of the next run. Text that forms no valid tag is kept as written.
 */
#include "inline_tags.h"

#include <algorithm>
#include <charconv>

namespace toolkit {
namespace {

// An open tag: 'b', 'i', 'u' or 'c' with its colour.
struct OpenTag {
  char kind;
  std::uint32_t colour = 0;
};

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "c #RRGGBB": the colour, else nothing.
std::optional<std::uint32_t> ColourTag(std::string_view tag) {
  // The length of 9 is "c #" plus six digits. With the digits checked here, from_chars below
  // cannot fail: "c #FF8000" gives 0xFF8000.
  if (tag.size() != 9 || !tag.starts_with("c #") || !std::all_of(tag.begin() + 3, tag.end(), IsHexDigit)) {
    return std::nullopt;
  }
  std::uint32_t colour = 0;
  std::from_chars(tag.data() + 3, tag.data() + tag.size(), colour, 16);
  return colour;
}

// The style the open tags give, with no text yet.
TextRun StyleOf(const std::vector<OpenTag>& open) {
  TextRun run;
  for (const OpenTag& tag : open) {
    run.bold |= tag.kind == 'b';
    run.italic |= tag.kind == 'i';
    run.underline |= tag.kind == 'u';
    // Later tags overwrite earlier ones, so the innermost colour applies, and closing it brings
    // back the outer one.
    if (tag.kind == 'c') run.colour = tag.colour;
  }
  return run;
}

// Opens or closes a style for `tag`; false when it is no such tag.
bool ApplyStyleTag(std::string_view tag, std::vector<OpenTag>& open) {
  if (tag == "b" || tag == "i" || tag == "u") {
    open.push_back(OpenTag{tag[0]});
    return true;
  }
  if (std::optional<std::uint32_t> colour = ColourTag(tag)) {
    open.push_back(OpenTag{'c', *colour});
    return true;
  }
  const bool closing = tag == "/b" || tag == "/i" || tag == "/u" || tag == "/c";
  // Only the innermost tag can be closed. In "{b}{i}x{/b}" the last tag meets an open 'i', so it
  // is refused and ends up as literal text.
  if (closing && !open.empty() && open.back().kind == tag[1]) {
    open.pop_back();
    return true;
  }
  return false;
}

}  // namespace

std::vector<TextRun> ParseInlineTags(std::string_view text) {
  std::vector<TextRun> runs;
  std::vector<OpenTag> open;
  TextRun run;
  // Runs after the stack has changed, yet run still carries the old style, so the gathered text is
  // stored correctly before the new style starts. "a{b}c{/b}" gives a plain "a" and a bold "c";
  // empty runs are dropped.
  auto endRun = [&] {
    if (!run.text.empty()) runs.push_back(run);
    run = StyleOf(open);
  };
  while (!text.empty()) {
    std::size_t brace = text.find('{');
    std::size_t end = brace == std::string_view::npos ? brace : text.find('}', brace);
    // Without a complete pair of braces ahead, the rest is plain text.
    if (end == std::string_view::npos) {
      run.text += text;
      break;
    }
    run.text += text.substr(0, brace);
    std::string_view tag = text.substr(brace + 1, end - brace - 1);
    // tag stays valid, as only the view moves and not the characters.
    text.remove_prefix(end + 1);
    if (tag == "n") {
      run.text += '\n';
    } else if (ApplyStyleTag(tag, open)) {
      endRun();
    } else {
      run.text += '{';
      run.text += tag;
      run.text += '}';
    }
  }
  if (!run.text.empty()) runs.push_back(run);
  return runs;
}

std::string InlineTagsToPlainText(std::string_view text) {
  std::string plain;
  for (const TextRun& run : ParseInlineTags(text)) plain += run.text;
  return plain;
}

}  // namespace toolkit
