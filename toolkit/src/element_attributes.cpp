/*
 * Builds the tables that turn the text attributes of layout elements into struct members. Each
 * function creates its table on the first call and returns the same one from then on, so callers
 * may keep the reference. An attribute that is not written leaves its member at the value it had,
 * which for a fresh font, default or include element is the initialiser in the header.
 */
#include "element_attributes.h"

#include "values.h"

namespace toolkit {

const AttributeTable<WindowAttributes>& WindowElementAttributes() {
  static const AttributeTable<WindowAttributes> table =
      AttributeTable<WindowAttributes>(NameMatching::IgnoringAsciiCase)
          .Field("size", &WindowAttributes::size, ParseSize)
          .Field("caption", &WindowAttributes::caption, ParseRect)
          .Field("sizebox", &WindowAttributes::sizeBox, ParseRect)
          .Field("mininfo", &WindowAttributes::minInfo, ParseSize)
          .Field("maxinfo", &WindowAttributes::maxInfo, ParseSize)
          .Field("focusbordercolor", &WindowAttributes::focusBorderColour, ParseColour);
  return table;
}

const AttributeTable<FontElement>& FontElementAttributes() {
  // Face, size and bold sit inside the nested FontSpec, where a pointer to a FontElement member
  // cannot reach, so these three use Add with a function instead of Field.
  static const AttributeTable<FontElement> table =
      AttributeTable<FontElement>(NameMatching::IgnoringAsciiCase)
          .Field("id", &FontElement::id, ParseInt)
          .Add("name", [](FontElement& element, std::string_view value) { element.font.face = value; })
          .Add("size", [](FontElement& element, std::string_view value) { element.font.size = ParseInt(value); })
          .Add("bold", [](FontElement& element, std::string_view value) { element.font.bold = ParseBool(value); })
          .Field("default", &FontElement::isDefault, ParseBool)
          .Field("shared", &FontElement::shared, ParseBool);
  return table;
}

const AttributeTable<DefaultElement>& DefaultElementAttributes() {
  // "name" fills className, and "value" is kept as unparsed text: the attribute list inside it is
  // not split here.
  static const AttributeTable<DefaultElement> table = AttributeTable<DefaultElement>(NameMatching::IgnoringAsciiCase)
                                                          .Field("name", &DefaultElement::className)
                                                          .Field("value", &DefaultElement::value)
                                                          .Field("shared", &DefaultElement::shared, ParseBool);
  return table;
}

const AttributeTable<IncludeElement>& IncludeElementAttributes() {
  static const AttributeTable<IncludeElement> table =
      AttributeTable<IncludeElement>(NameMatching::Exact).Field("source", &IncludeElement::source);
  return table;
}

}  // namespace toolkit
