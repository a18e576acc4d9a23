// Open registry keys: what a key handle holds, and which handles a deletion left dead.
#pragma once

#include <optional>
#include <string>

#include "hive.h"
#include "hive_store.h"
#include "win32/registry.h"
#include "win32_stand_in/handle_table.h"

namespace win32::registry {

struct OpenKey : win32::KernelObject {
  OpenKey(Root root, std::string path, REGSAM access);
  Root root;
  std::string path;
  REGSAM access;
  unsigned deletionsWhenOpened;  // of this path by this process, when the handle was made
};

// The open key behind a handle; the predefined roots are open with every right.
std::optional<OpenKey> ResolveKey(HKEY key);

HKEY RegisterKey(OpenKey key);

// Where a subkey name leads from an open key, or nothing for a name that starts with "\"
// (ERROR_BAD_PATHNAME). The 32-bit view applies to names that pass through
// HKLM\Software from the root, not to names below a key already opened past it.
std::optional<std::string> SubKeyPath(const OpenKey& base, const char* subKey, REGSAM access);

// True while the key behind a handle is still the one it was opened on: in the hive, and
// not deleted by this process since (a key made anew under that name is another key).
bool KeyLives(const Hive& hive, const OpenKey& key);

// Marks every handle this process holds on the key as dead.
void NoteDeletedKey(Root root, const std::string& path);

}  // namespace win32::registry
