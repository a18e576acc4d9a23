// kernel32 and the C runtime: files, directories, the temporary directory, Sleep.
#pragma once

#include <cstdio>

#include "win32/types.h"

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400u
#define FILE_ATTRIBUTE_ENCRYPTED 0x00004000u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

#define MOVEFILE_REPLACE_EXISTING 0x1u
#define MOVEFILE_COPY_ALLOWED 0x2u
#define MOVEFILE_WRITE_THROUGH 0x8u

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;

// The temporary directory of the prefix's user, ending in "\", made when missing and
// kept private to that user (0700). Returns the length written (without the terminator),
// or the size needed (with it) when the buffer is too small.
DWORD WINAPI GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName);
BOOL WINAPI SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes);
BOOL WINAPI DeleteFileA(LPCSTR lpFileName);
BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL WINAPI RemoveDirectoryA(LPCSTR lpPathName);

// Moves a file, a folder or a symbolic link itself (never its target) by renaming it;
// it never copies. Flags: only MOVEFILE_REPLACE_EXISTING, MOVEFILE_COPY_ALLOWED and
// MOVEFILE_WRITE_THROUGH (ERROR_INVALID_PARAMETER for others, and for a null name).
// An existing target: ERROR_ALREADY_EXISTS unless replacing; only a file replaces,
// and only a writable file is replaced (else ERROR_ACCESS_DENIED, also for root).
// Another volume: ERROR_NOT_SAME_DEVICE, or ERROR_NOT_SUPPORTED with
// MOVEFILE_COPY_ALLOWED, since the stand-in makes no copies. Sharing as for
// DeleteFileA (file_io.h): a held source gives ERROR_SHARING_VIOLATION unless every
// holder shares deletion; a held target is never replaced (ERROR_ACCESS_DENIED).
// MOVEFILE_WRITE_THROUGH returns once both folders are on disk (fsync).
BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);

HANDLE WINAPI FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData);
BOOL WINAPI FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData);
BOOL WINAPI FindClose(HANDLE hFindFile);

// The space of the volume that holds an existing directory (null: the working
// directory). Any output pointer may be null.
BOOL WINAPI GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                                PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes);

// The same volume in allocation units: 512-byte sectors, as many per cluster as
// make the volume's fragment size (4096 on ext4 and tmpfs: 8); the free clusters
// are those available to the caller. Counts beyond 32 bits read 0xFFFFFFFF.
BOOL WINAPI GetDiskFreeSpaceA(LPCSTR lpRootPathName, LPDWORD lpSectorsPerCluster, LPDWORD lpBytesPerSector,
                              LPDWORD lpNumberOfFreeClusters, LPDWORD lpTotalNumberOfClusters);

void WINAPI Sleep(DWORD dwMilliseconds);

// The C runtime's existence/permission test and file status, on Windows paths.
// Both return 0 on success and -1 with errno set on failure, and then also the last
// error as the failing call sets it: ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND (a
// folder on the way is missing or is a file), ERROR_ACCESS_DENIED, ERROR_INVALID_NAME
// (a name Windows forbids, errno EINVAL). Success leaves the last error alone.
#define _S_IFMT 0xF000
#define _S_IFDIR 0x4000
#define _S_IFREG 0x8000

struct _stat {
  unsigned short st_mode;
  short st_nlink;
  long st_size;
};

int _access(const char* path, int mode);
int _stat(const char* path, struct _stat* buffer);

// The C runtime's secure fopen: opens a Windows path; 0 or an errno value (errno and
// the last error set too). Modes "r", "w", "a" with "+", "b", "t", and "x" after "w".
// As the C runtime's secure open, the stream shares reading when it only reads
// and nothing when it writes; sharing is checked as for CreateFileA (file_io.h),
// and a refusal is EACCES with ERROR_SHARING_VIOLATION, before anything is
// truncated. A read-only file refuses writers (EACCES, ERROR_ACCESS_DENIED) even
// for root; a new file takes its folder's privacy as with CreateFileA.
// CreateDirectoryA's new folders take their parent's privacy the same way.
typedef int errno_t;
errno_t fopen_s(FILE** stream, const char* fileName, const char* mode);
