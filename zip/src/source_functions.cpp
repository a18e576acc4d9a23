#include "source_functions.h"

#include <new>

namespace zip {
namespace {

struct Cursor {
  Source* source;
  std::uint64_t position = 0;
  bool failed = false;
};

voidpf ZCALLBACK OpenCursor(voidpf opaque, const void*, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  return new (std::nothrow) Cursor{static_cast<Source*>(opaque)};
}

uLong ZCALLBACK ReadCursor(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* cursor = static_cast<Cursor*>(stream);
  std::int64_t read = cursor->source->ReadAt(cursor->position, buffer, size);
  if (read < 0) {
    cursor->failed = true;
    return 0;
  }
  cursor->position += static_cast<std::uint64_t>(read);
  return static_cast<uLong>(read);
}

uLong ZCALLBACK WriteCursor(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellCursor(voidpf, voidpf stream) { return static_cast<Cursor*>(stream)->position; }

long ZCALLBACK SeekCursor(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* cursor = static_cast<Cursor*>(stream);
  std::uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = cursor->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = cursor->source->Size(); break;
    default: return -1;
  }
  // minizip steps back with SEEK_CUR by passing a negative offset as unsigned:
  // the sum has to wrap the way its own stdio functions do.
  cursor->position = base + offset;
  return 0;
}

int ZCALLBACK CloseCursor(voidpf, voidpf stream) {
  delete static_cast<Cursor*>(stream);
  return 0;
}

int ZCALLBACK CursorError(voidpf, voidpf stream) { return static_cast<Cursor*>(stream)->failed ? 1 : 0; }

}  // namespace

zlib_filefunc64_def SourceFunctions(Source* source) {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenCursor;
  functions.zread_file = ReadCursor;
  functions.zwrite_file = WriteCursor;
  functions.ztell64_file = TellCursor;
  functions.zseek64_file = SeekCursor;
  functions.zclose_file = CloseCursor;
  functions.zerror_file = CursorError;
  functions.opaque = source;
  return functions;
}

}  // namespace zip
