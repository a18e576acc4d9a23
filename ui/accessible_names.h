// Names for assistive technology of the controls that show an image and no text;
// the others are named by their text. Never a file name.
#pragma once

#include "toolkit/window_impl_base.h"

namespace wizard {

// Gives each control of `window` that the name table knows its name.
void NameImageOnlyControls(toolkit::WindowImplBase& window);

}  // namespace wizard
