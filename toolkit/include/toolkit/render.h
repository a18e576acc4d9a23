// Painting a window's content into a PNG file, without any display.
#pragma once

#include <string>

#include "toolkit/window_content.h"

namespace toolkit {

// Paints `content` at its present size into a PNG file; false when it cannot be written.
bool RenderWindowToPng(WindowContent& content, const std::string& path);

}  // namespace toolkit
