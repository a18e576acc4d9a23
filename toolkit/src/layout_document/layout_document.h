#pragma once

// A layout file read into a plain tree, the only form of XML the layout builder sees. Each
// platform reads with its own XML reader (pugixml on Linux, XmlLite on Windows); both give the
// same tree for a well-formed layout and the same refusal for a malformed one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

struct LayoutAttribute {
  std::string name;
  std::string value;
};

// Text, comments and processing instructions are left out: the builder reads none of them.
struct LayoutElement {
  std::string name;
  std::vector<LayoutAttribute> attributes;  // in document order
  std::vector<LayoutElement> children;      // elements only, in document order
};

struct LayoutDocument {
  std::optional<LayoutElement> root;
  std::string refusal;  // when there is no root: "malformed XML at line L, column C"
};

// Reads UTF-8 bytes, with or without a byte-order mark. A document type declaration is refused,
// so no entity is ever declared, let alone expanded.
LayoutDocument ReadLayoutDocument(std::string_view bytes);

}  // namespace toolkit
