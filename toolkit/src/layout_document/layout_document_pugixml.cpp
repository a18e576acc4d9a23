// Linux: layouts read with pugixml. pugixml also takes fragments with several roots or text
// beside the root, a document type declaration and a repeated attribute; XmlLite refuses them,
// and so does this.
#include <pugixml.hpp>

#include <variant>

#include "layout_document.h"
#include "layout_document_shared.h"

namespace toolkit {
namespace {

// As a fragment, so that text beside the root is kept to be refused; a document type
// declaration is kept for the same reason.
constexpr unsigned kOptions = pugi::parse_default | pugi::parse_fragment | pugi::parse_doctype;

// The element's tree, or where the first element with a repeated attribute starts.
std::variant<LayoutElement, std::size_t> Plain(const pugi::xml_node& node) {
  LayoutElement element{node.name(), {}, {}};
  for (const pugi::xml_attribute& attribute : node.attributes()) {
    element.attributes.push_back({attribute.name(), attribute.value()});
  }
  if (HasRepeatedAttribute(element)) return static_cast<std::size_t>(node.offset_debug());
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    auto plain = Plain(child);
    if (auto* offset = std::get_if<std::size_t>(&plain)) return *offset;
    element.children.push_back(std::get<LayoutElement>(std::move(plain)));
  }
  return element;
}

}  // namespace

LayoutDocument ReadLayoutDocument(std::string_view bytes) {
  const std::string_view text = WithoutByteOrderMark(bytes);
  if (std::optional<std::size_t> bad = FirstNonXmlCharacter(text)) return MalformedAtOffset(text, *bad);
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size(), kOptions, pugi::encoding_utf8);
  if (!parsed) return MalformedAtOffset(text, static_cast<std::size_t>(parsed.offset));
  const pugi::xml_node root = document.document_element();
  if (!root) return MalformedAtOffset(text, text.size());
  for (const pugi::xml_node& node : document.children()) {
    // A text node starts with the white space after the markup before it; the fault is its first letter.
    const auto start = static_cast<std::size_t>(node.offset_debug());
    if (node != root) return MalformedAtOffset(text, text.find_first_not_of(" \t\r\n", start));
  }
  auto plain = Plain(root);
  if (auto* offset = std::get_if<std::size_t>(&plain)) return MalformedAtOffset(text, *offset);
  return {std::get<LayoutElement>(std::move(plain)), {}};
}

}  // namespace toolkit
