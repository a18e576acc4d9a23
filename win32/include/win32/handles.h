// kernel32: closing a kernel object's handle (find handle, process, snapshot, token, ...).
#pragma once

#include "win32/types.h"

BOOL WINAPI CloseHandle(HANDLE hObject);
