#include "window_units.h"

namespace toolkit {

// The stand-in's windows count layout units at any display scale.
double WindowUnitsPerLayoutUnit(UINT) { return 1; }

}  // namespace toolkit
