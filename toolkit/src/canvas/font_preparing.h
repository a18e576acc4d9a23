// The backend's slow first steps of text (reading font configuration, making the text
// factory, looking the skin's face up), which the toolkit runs on a helper thread while the
// first window is made.
#pragma once

namespace toolkit {

void PrepareFonts();

}  // namespace toolkit
