/*
 * Turns the text of layout attributes into numbers, rectangles, sizes, colours, booleans and
 * name/value pairs. Nothing here reports an error: unreadable input becomes 0, false or a shorter
 * list, so a caller cannot tell a bad number from a real 0. The rectangle and size readers rest on
 * ParseInt, which trims each piece, so spaces around commas do no harm.
 */
#include "values.h"

#include <cctype>
#include <charconv>

namespace toolkit {
namespace {

// The casts are needed because isspace is undefined for negative values, which a plain char above
// 127 can have.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// An empty piece counts as 0: "5,,7" gives 5, 0, 7, and empty text gives a single 0.
std::vector<int> ParseNumbers(std::string_view text) {
  std::vector<int> numbers;
  while (true) {
    std::size_t comma = text.find(',');
    numbers.push_back(ParseInt(text.substr(0, comma)));
    if (comma == std::string_view::npos) return numbers;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

int ParseInt(std::string_view text) {
  text = Trim(text);
  int value = 0;
  // Reading stops at the first character that is no digit, so "12px" gives 12. On overflow, or
  // with no number at the start, value keeps its 0; a leading "+" counts as no number.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

Rect ParseRect(std::string_view text) {
  std::vector<int> n = ParseNumbers(text);
  // Pads "1,2" to 1, 2, 0, 0 and drops numbers after the fourth.
  n.resize(4, 0);
  return Rect{n[0], n[1], n[2], n[3]};
}

Rect ParseEdges(std::string_view text) {
  if (text.find(',') == std::string_view::npos) {
    int all = ParseInt(text);
    return Rect{all, all, all, all};
  }
  return ParseRect(text);
}

Size ParseSize(std::string_view text) {
  std::vector<int> n = ParseNumbers(text);
  n.resize(2, 0);
  return Size{n[0], n[1]};
}

std::uint32_t ParseColour(std::string_view text) {
  text = Trim(text);
  if (text.starts_with('#')) {
    text.remove_prefix(1);
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
  }
  std::uint32_t value = 0;
  for (char c : text) {
    int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (c >= 'a' && c <= 'f')                   ? c - 'a' + 10
                : (c >= 'A' && c <= 'F')                   ? c - 'A' + 10
                                                           : -1;
    // Keeps the digits read so far, so "12 34" gives 0x12.
    if (digit < 0) break;
    // Each digit moves the earlier ones up by four bits: "#1F" goes from 1 to 0x1F.
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return value;
}

bool ParseBool(std::string_view text) { return text == "true"; }

std::string ToLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The list a="1" b='2' gives the pairs (a, 1) and (b, 2). The first malformed entry ends the walk,
// and the pairs before it are still returned.
std::vector<std::pair<std::string, std::string>> ParseAttributeList(std::string_view list) {
  std::vector<std::pair<std::string, std::string>> pairs;
  while (true) {
    list = Trim(list);
    std::size_t equals = list.find('=');
    if (equals == std::string_view::npos) return pairs;
    std::string_view name = Trim(list.substr(0, equals));
    list.remove_prefix(equals + 1);
    list = Trim(list);
    if (list.empty() || (list.front() != '"' && list.front() != '\'')) return pairs;
    char quote = list.front();
    // The closing quote must match the opening one, so a single-quoted value may hold double
    // quotes. Spaces inside the quotes are kept.
    std::size_t end = list.find(quote, 1);
    if (end == std::string_view::npos) return pairs;
    pairs.emplace_back(std::string(name), std::string(list.substr(1, end - 1)));
    list.remove_prefix(end + 1);
  }
}

}  // namespace toolkit
