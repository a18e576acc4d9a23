// The attributes that every control showing text takes alike ("Label", "Text",
// "Button" and "RichEdit"): "font", "textcolor", "textpadding" and "align".
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/attribute_table.h"
#include "toolkit/control.h"
#include "toolkit/text_controls.h"
#include "values.h"

namespace toolkit {

// "center" and "right"; anything else is left.
HAlign ParseHAlign(std::string_view text);
// "top" and "bottom"; anything else is centred.
VAlign ParseVAlign(std::string_view text);

// `table` with the text attributes, each set into the given member of `Element`.
template <class Element>
AttributeTable<Control> WithTextAttributes(AttributeTable<Control> table, int Element::*font,
                                           std::uint32_t Element::*colour, Rect Element::*padding,
                                           HAlign Element::*align) {
  table.Field("font", font, ParseInt)
      .Field("textcolor", colour, ParseColour)
      .Field("textpadding", padding, ParseRect)
      .Field("align", align, ParseHAlign);
  return table;
}

}  // namespace toolkit
