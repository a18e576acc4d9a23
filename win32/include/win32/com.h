// ole32: COM initialisation, CoCreateInstance, the shell-link object.
#pragma once

#include "win32/types.h"
