// The Win32 ANSI subset that the program calls, implemented on Linux.
#pragma once

#include "win32/types.h"
#include "win32/errors.h"
#include "win32/handles.h"
#include "win32/text.h"
#include "win32/files.h"
#include "win32/file_io.h"
#include "win32/file_times.h"
#include "win32/registry.h"
#include "win32/registry_delete.h"
#include "win32/shell.h"
#include "win32/com.h"
#include "win32/process.h"
#include "win32/resources.h"
#include "win32/user32.h"
#include "win32/accessibility.h"
#include "win32/folder_picker.h"
