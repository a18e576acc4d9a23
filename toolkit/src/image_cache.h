// Decoded images, process-wide, by file name ignoring case. An image is read
// from the skin package, else from a file of that name in the working
// directory; one that cannot be loaded is remembered and not tried again.
#pragma once

#include <string_view>

#include <cairo.h>

namespace toolkit {

// The image, owned by the cache, or null when it cannot be loaded.
cairo_surface_t* FindImage(std::string_view file);

}  // namespace toolkit
