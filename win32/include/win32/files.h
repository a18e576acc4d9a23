// kernel32: files, directories, the temporary directory, Sleep.
#pragma once

#include "win32/types.h"
