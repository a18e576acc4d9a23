// kernel32/advapi32: process snapshots, processes, tokens and privileges, version.
#pragma once

#include "win32/types.h"
