// The hives' files in the prefix: system.reg (HKEY_LOCAL_MACHINE), user.reg
// (HKEY_CURRENT_USER) and classes.reg (HKEY_CLASSES_ROOT), guarded by one lock file,
// registry.lock. Every access reads the file anew under the lock; a change is written
// to a temporary file that replaces the hive by rename, so a second process or a crash
// never loses a value. The replacement keeps the hive's owner and mode; a new hive or
// lock file that root makes belongs to the prefix's owner. Copies left by writers
// that were killed are cleared by the next writer.
#pragma once

#include <functional>
#include <string>

#include "hive.h"
#include "win32/types.h"

namespace win32::registry {

enum class Root { ClassesRoot, CurrentUser, LocalMachine };

std::string HiveFile(Root root);

// False where the hive file cannot be replaced: a read-only file plays a user without
// administrator rights, whoever runs the stand-in.
bool HiveWritable(Root root);

// What an access does with the hive; sets changed when the hive must be written back.
using HiveWork = std::function<LONG(Hive& hive, bool& changed)>;

// Runs work on the current hive under the lock and writes back what it changed.
// An unparsable hive file gives ERROR_REGISTRY_CORRUPT (reported on stderr) and is left
// alone; a change to a hive that is not writable gives ERROR_ACCESS_DENIED.
LONG AccessHive(Root root, const HiveWork& work);

}  // namespace win32::registry
