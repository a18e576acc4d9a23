// Painting a window's content into a PNG file, without any display.
#pragma once

#include <string>

#include "toolkit/window_content.h"

namespace toolkit {

// Paints `content` at its present size into a PNG file with `scale` device pixels
// per layout unit, fractions included, as a display of that scale shows it (a PNG `scale` times
// the size, rounded as a window's client area is); false when the size is empty, the scale below
// 1 or the file cannot be written.
bool RenderWindowToPng(WindowContent& content, const std::string& path, double scale = 1);

}  // namespace toolkit
