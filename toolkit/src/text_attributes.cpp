/*
 * Maps alignment words to enum values by exact, case-sensitive match, with a fallback for unknown
 * text.
 */
#include "text_attributes.h"

namespace toolkit {

HAlign ParseHAlign(std::string_view text) {
  return text == "center" ? HAlign::kCenter : text == "right" ? HAlign::kRight : HAlign::kLeft;
}

VAlign ParseVAlign(std::string_view text) {
  return text == "top" ? VAlign::kTop : text == "bottom" ? VAlign::kBottom : VAlign::kCenter;
}

}  // namespace toolkit
