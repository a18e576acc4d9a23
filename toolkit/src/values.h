// Reading the values of layout attributes: numbers, rectangles, colours, booleans.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/geometry.h"

namespace toolkit {

int ParseInt(std::string_view text);
// Comma-separated "l,t,r,b"; missing numbers are 0.
Rect ParseRect(std::string_view text);
// One number for all four edges, or "l,t,r,b".
Rect ParseEdges(std::string_view text);
// "w,h".
Size ParseSize(std::string_view text);
// Hexadecimal ARGB with an optional "#" or "0x"; longer forms keep their low 32 bits.
std::uint32_t ParseColour(std::string_view text);
// Only "true" is true.
bool ParseBool(std::string_view text);

std::string ToLower(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// name="value" pairs in their order, as a "Default" value lists them.
std::vector<std::pair<std::string, std::string>> ParseAttributeList(std::string_view list);

}  // namespace toolkit
