#include "source_functions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace zip {
namespace {

// minizip reads headers a byte or two at a time; a read-ahead block turns those
// into one source read per block. Two blocks, because a walk over the entries goes back
// and forth between the central directory and the local headers.
constexpr std::size_t kBlockSize = 64 * 1024;

struct Block {
  std::unique_ptr<std::uint8_t[]> bytes{new (std::nothrow) std::uint8_t[kBlockSize]};
  std::uint64_t start = 0;
  std::size_t size = 0;
};

struct Cursor {
  explicit Cursor(Source* from) : source(from) {}
  Source* source;
  std::uint64_t position = 0;
  bool failed = false;
  std::array<Block, 2> blocks;
  std::size_t lastUsed = 0;  // the other block is refilled on a miss
};

voidpf ZCALLBACK OpenCursor(voidpf opaque, const void*, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
  auto* cursor = new (std::nothrow) Cursor(static_cast<Source*>(opaque));
  if (cursor != nullptr && (!cursor->blocks[0].bytes || !cursor->blocks[1].bytes)) {
    delete cursor;
    return nullptr;
  }
  return cursor;
}

// Copies what a block holds at the cursor's position; the count copied.
std::size_t CopyFromBlocks(Cursor& cursor, std::uint8_t* buffer, std::size_t size) {
  for (std::size_t which = 0; which < cursor.blocks.size(); ++which) {
    const Block& block = cursor.blocks[which];
    if (cursor.position < block.start || cursor.position >= block.start + block.size) continue;
    const std::size_t offset = static_cast<std::size_t>(cursor.position - block.start);
    const std::size_t count = std::min(size, block.size - offset);
    std::memcpy(buffer, block.bytes.get() + offset, count);
    cursor.position += count;
    cursor.lastUsed = which;
    return count;
  }
  return 0;
}

uLong ZCALLBACK ReadCursor(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* cursor = static_cast<Cursor*>(stream);
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  std::size_t total = CopyFromBlocks(*cursor, bytes, size);
  while (total < size) {
    if (size - total >= kBlockSize) {  // large reads go straight to the caller's buffer
      const std::int64_t read = cursor->source->ReadAt(cursor->position, bytes + total, size - total);
      if (read <= 0) {
        cursor->failed = read < 0;
        break;
      }
      cursor->position += static_cast<std::uint64_t>(read);
      total += static_cast<std::size_t>(read);
      continue;
    }
    Block& block = cursor->blocks[1 - cursor->lastUsed];
    const std::int64_t read = cursor->source->ReadAt(cursor->position, block.bytes.get(), kBlockSize);
    if (read <= 0) {
      cursor->failed = read < 0;
      break;
    }
    block.start = cursor->position;
    block.size = static_cast<std::size_t>(read);
    total += CopyFromBlocks(*cursor, bytes + total, size - total);
  }
  return static_cast<uLong>(total);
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
