// shell32: special folders, change notification, the folder picker.
#pragma once

#include "win32/types.h"
