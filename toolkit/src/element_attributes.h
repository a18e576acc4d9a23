// The attribute tables of the layout elements that are not controls: "Window",
// "Font", "Default" and "Include". They follow the controls' rule: names ignore
// ASCII case, unknown ones are ignored.
#pragma once

#include <string>

#include "toolkit/attribute_table.h"
#include "toolkit/fonts.h"
#include "toolkit/window_content.h"

namespace toolkit {

// A "Font" element as written.
struct FontElement {
  int id = 0;
  FontSpec font;
  bool isDefault = false;  // also the font for controls that name none
  bool shared = false;     // process-wide rather than the window's own
};

// A "Default" element as written: attributes for every control of one class.
struct DefaultElement {
  std::string className;
  std::string value;  // an attribute list, name="value" ...
  bool shared = false;
};

// An "Include" element as written.
struct IncludeElement {
  std::string source;  // a layout file of the package
};

const AttributeTable<WindowAttributes>& WindowElementAttributes();
const AttributeTable<FontElement>& FontElementAttributes();
const AttributeTable<DefaultElement>& DefaultElementAttributes();
const AttributeTable<IncludeElement>& IncludeElementAttributes();

}  // namespace toolkit
