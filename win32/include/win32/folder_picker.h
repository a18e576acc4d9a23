// shell32: the folder picker (SHBrowseForFolderA), the desktop's folder chooser; lives in the windows part.
#pragma once

#include "win32/types.h"
