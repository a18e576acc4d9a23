// The wizard window's pages and heights; the width stays 656 throughout.
#pragma once

namespace wizard {

enum Page { kConfigurationPage = 0, kProgressPage = 1, kFinishPage = 2 };

inline constexpr int kWindowHeight = 415;
inline constexpr int kPathAreaHeight = 60;
inline constexpr int kFinishPageHeight = 339;

}  // namespace wizard
