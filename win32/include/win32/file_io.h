// kernel32: handle-based file I/O (CreateFileA, ReadFile, WriteFile, file
// pointers, sizes and times). The time conversions are in file_times.h.
//
// Sharing, as on Windows: CreateFileA and fopen_s check each open against
// every other open of the same file made through the stand-in, in this process
// or another. An open that reads (GENERIC_READ) is refused while another open
// leaves out FILE_SHARE_READ, one that writes (GENERIC_WRITE, or a disposition
// that truncates) while another leaves out FILE_SHARE_WRITE; and an open that
// leaves out a share flag is refused while another open does what it denies.
// A refusal is ERROR_SHARING_VIOLATION and changes nothing (no truncation).
// An open that neither reads nor writes takes no part. The bookkeeping is
// open-file-description locks on marker bytes past any data, so it lasts
// exactly as long as the handle or stream.
// Deletion: while an open that reads or writes leaves out FILE_SHARE_DELETE,
// DeleteFileA and MoveFileExA (moving the file away) are refused with
// ERROR_SHARING_VIOLATION, and such an open is refused while a deletion or move
// of the file is under way. Once every holder shares deletion the file goes at
// once (Windows keeps the name until the last handle closes); the holders keep
// reading the data they opened. Any open, even one without data access, keeps
// MoveFileExA from replacing the file (ERROR_ACCESS_DENIED).
// Not enforced: the locks are advisory, so a process that writes, deletes or
// renames the file with plain POSIX calls (even this one, outside the stand-in)
// is not kept out; a writer of a file its owner may write but not read carries
// no marks (it is still checked).
//
// New files: a file the call creates takes its folder's privacy: in a folder
// that grants its group no access it gets no group bits, in one that grants
// others none no other bits (so 0600, or 0700 for a program, in a 0700 folder),
// as a Windows file inherits its folder's access list. The umask applies too.
//
// Last error on success: ERROR_ALREADY_EXISTS when CREATE_ALWAYS or OPEN_ALWAYS
// found the file there, else ERROR_SUCCESS. A folder is never opened
// (ERROR_ACCESS_DENIED), as on Windows without FILE_FLAG_BACKUP_SEMANTICS.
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

// A handle reads and writes only as dwDesiredAccess allows (else ERROR_ACCESS_DENIED).
// dwFlagsAndAttributes: FILE_ATTRIBUTE_* bits apply to a file that the call
// creates (read-only takes every write permission bit away and keeps the others, a
// program's execute bits among them; its handle stays writable); FILE_FLAG_*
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
// Writes the file's data and metadata to the disk (fsync). ERROR_INVALID_HANDLE for
// anything but an open file, ERROR_ACCESS_DENIED for a handle without GENERIC_WRITE.
BOOL WINAPI FlushFileBuffers(HANDLE hFile);
BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize);
BOOL WINAPI SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                        const FILETIME* lpLastWriteTime);
