// Image descriptions: a bare file name, or file='..' dest='..' source='..' corner='..'.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/geometry.h"

namespace toolkit {

struct ImageDescription {
  std::string file;
  std::optional<Rect> dest;    // relative to the control's top-left corner
  std::optional<Rect> source;  // part of the image; the whole image without it
  Rect corner;                 // edges kept unscaled
};

// Nullopt for an empty description or one without a file.
std::optional<ImageDescription> ParseImageDescription(std::string_view text);

}  // namespace toolkit
