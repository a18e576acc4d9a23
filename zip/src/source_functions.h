// minizip's file functions over a zip::Source: each open is its own cursor.
#pragma once

#include <minizip/ioapi.h>

#include "zip/source.h"

namespace zip {

zlib_filefunc64_def SourceFunctions(Source* source);

}  // namespace zip
