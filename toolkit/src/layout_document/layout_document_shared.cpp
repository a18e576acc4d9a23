/*
 * Scans layout text for characters XML does not allow, finds repeated attribute names and words
 * the refusal with a line number. Offsets count bytes in the text it is given, so the text scanned
 * and the text passed to MalformedAtOffset must be the same.
 */
#include "layout_document_shared.h"

#include <algorithm>
#include <string>

namespace toolkit {
namespace {

// Length of the UTF-8 sequence at `text[at]` when it encodes a character XML allows, else 0.
std::size_t XmlCharacterLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
  const std::size_t length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  // The mask keeps the lead byte's payload: for E2 82 AC the length is 3, the mask 0x0F, and the
  // code grows from 0x2 over 0x82 to 0x20AC.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // Indexed by length. C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach, so it is
  // refused as overlong.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool overlong = code < kSmallest[length];
  const bool excluded = (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF;
  return overlong || excluded ? 0 : length;
}

}  // namespace

LayoutDocument MalformedAtLine(unsigned line) {
  return {std::nullopt, "malformed XML at line " + std::to_string(line)};
}

LayoutDocument MalformedAtOffset(std::string_view text, std::size_t offset) {
  // Past the end is the last character: readers differ on which of the two they name.
  const std::string_view before = text.substr(0, std::min(offset, text.empty() ? 0 : text.size() - 1));
  return MalformedAtLine(1 + static_cast<unsigned>(std::count(before.begin(), before.end(), '\n')));
}

std::string_view WithoutByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return bytes;
}

std::optional<std::size_t> FirstNonXmlCharacter(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = XmlCharacterLength(text, at);
    if (length == 0) return at;
    at += length;
  }
  return std::nullopt;
}

bool HasRepeatedAttribute(const LayoutElement& element) {
  const auto& attributes = element.attributes;
  for (auto attribute = attributes.begin(); attribute != attributes.end(); ++attribute) {
    const auto sameName = [&](const LayoutAttribute& other) { return other.name == attribute->name; };
    // Looks only at the attributes before this one, so none is compared with itself.
    if (std::any_of(attributes.begin(), attribute, sameName)) return true;
  }
  return false;
}

}  // namespace toolkit
