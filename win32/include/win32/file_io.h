// kernel32: handle-based file I/O (CreateFileA, ReadFile, WriteFile, file
// pointers, sizes and times) and the DOS/local time conversions.
//
// Sharing: an open for reading whose share mode leaves out FILE_SHARE_WRITE
// takes an open-file-description read lock on the whole file, and a stand-in
// open for writing is refused with ERROR_SHARING_VIOLATION while such a lock
// is held elsewhere. The lock is advisory: it keeps out writers that go
// through this layer, not other programs.
//
// Links: with FILE_FLAG_OPEN_REPARSE_POINT a symbolic link in the last path
// component is never followed; the open fails with ERROR_CANT_RESOLVE_FILENAME.
//
// Times: Linux keeps no creation time, so SetFileTime applies access and
// modification times only.
#pragma once

#include "win32/types.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u

#define FILE_SHARE_READ 0x1u
#define FILE_SHARE_WRITE 0x2u
#define FILE_SHARE_DELETE 0x4u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u

#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};
typedef LARGE_INTEGER* PLARGE_INTEGER;

struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;

// dwFlagsAndAttributes: FILE_ATTRIBUTE_* bits apply to a file that the call
// creates (read-only makes it 0444, its handle stays writable); FILE_FLAG_*
// bits as above. Overlapped I/O and templates are not supported.
HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED lpOverlapped);
BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                      LPOVERLAPPED lpOverlapped);
DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod);
BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                             DWORD dwMoveMethod);
BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize);
BOOL WINAPI SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                        const FILETIME* lpLastWriteTime);

// A DOS date and time as a file time in the same (local) zone.
BOOL WINAPI DosDateTimeToFileTime(WORD wFatDate, WORD wFatTime, LPFILETIME lpFileTime);
// Local file time to UTC, by the host's time zone rules for that moment.
BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
