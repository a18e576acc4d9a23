// Emptying a file opened for rewriting.
#pragma once

namespace win32 {

// Empties the file behind `fd`; false with errno set when that fails. An empty file is
// left as it is: truncating one, even to the size it has, makes ext4 write the whole
// file out when it is closed, as for a file rewritten in place, and makes deleting it
// later several times slower.
bool EmptyFile(int fd);

}  // namespace win32
