// Builds a window's content from a layout file of the skin package.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/notify.h"
#include "toolkit/window_content.h"

namespace toolkit {

struct BuildResult {
  bool ok = false;
  std::string error;  // why the layout could not be built
};

// Reads `layoutFile` from the skin package and builds it into `content`: the
// "Window" attributes, the fonts and defaults, then the controls, expanding
// "Include" elements in place. `callback` is asked for unknown element names.
BuildResult BuildLayout(std::string_view layoutFile, WindowContent& content,
                        IDialogBuilderCallback* callback = nullptr);

}  // namespace toolkit
