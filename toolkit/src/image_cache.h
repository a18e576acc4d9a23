// Decoded images, process-wide, by file name ignoring case. An image is read
// from the skin package, else from a file of that name in the working
// directory; one that cannot be loaded is remembered and not tried again.
#pragma once

#include <string_view>

#include "image_decoding.h"

namespace toolkit {

// A decoded image and how many of its pixels make one layout unit.
struct Image {
  const DecodedImage* pixels = nullptr;  // owned by the cache; null: cannot be loaded
  int pixelsPerUnit = 1;
};

// The image to draw at `deviceScale` device pixels per layout unit: from 2 on,
// its companion "<name>@2x.<ext>" when there is one (twice as many pixels),
// else the image itself, which the drawing then scales.
Image FindImage(std::string_view file, int deviceScale);

}  // namespace toolkit
