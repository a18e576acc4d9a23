// advapi32: the registry, persisted in the prefix.
#pragma once

#include "win32/types.h"
