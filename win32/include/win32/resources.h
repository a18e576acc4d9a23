// kernel32: resources embedded in the executable.
#pragma once

#include "win32/types.h"
