/*
 * Turns the text naming an image into a file and optional rectangles; an equals sign anywhere in
 * it selects the attribute form over the bare file name.
 */
#include "image_description.h"

#include "values.h"

namespace toolkit {

std::optional<ImageDescription> ParseImageDescription(std::string_view text) {
  ImageDescription description;
  if (text.find('=') == std::string_view::npos) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    // Trims spaces at both ends but keeps inner ones: "  bg.png " has first 2 and last 7, so 6
    // characters remain.
    description.file = std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
    return description;
  }
  for (const auto& [key, value] : ParseAttributeList(text)) {
    if (key == "file") {
      description.file = value;
    } else if (key == "dest") {
      description.dest = ParseRect(value);
    } else if (key == "source") {
      description.source = ParseRect(value);
    } else if (key == "corner") {
      description.corner = ParseRect(value);
    }
  }
  // Rectangles without a file give nothing to draw, so the whole description is dropped.
  if (description.file.empty()) return std::nullopt;
  return description;
}

}  // namespace toolkit
