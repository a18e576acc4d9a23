#pragma once

// What both readers share: the one refusal they give, and the checks they make alike.

#include <cstddef>
#include <optional>
#include <string_view>

#include "layout_document.h"

namespace toolkit {

// Readers differ on which character of a faulty construct they point at, but not on its line.
LayoutDocument MalformedAtLine(unsigned line);

// The same, for a position given as a byte offset into `text`; the end of the input is the line
// of its last character.
LayoutDocument MalformedAtOffset(std::string_view text, std::size_t offset);

std::string_view WithoutByteOrderMark(std::string_view bytes);

// Where the first byte lies that does not begin a UTF-8 encoded character XML allows. Checked
// before either reader runs: pugixml takes any byte, and readers differ on what they take.
std::optional<std::size_t> FirstNonXmlCharacter(std::string_view text);

// XML allows an attribute name once per element; pugixml would keep both.
bool HasRepeatedAttribute(const LayoutElement& element);

}  // namespace toolkit
