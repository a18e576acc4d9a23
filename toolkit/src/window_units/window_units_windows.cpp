#include "window_units.h"

namespace toolkit {

// A per-monitor aware process (the manifest says so) gets device pixels.
double WindowUnitsPerLayoutUnit(UINT dpi) { return static_cast<double>(dpi) / USER_DEFAULT_SCREEN_DPI; }

}  // namespace toolkit
