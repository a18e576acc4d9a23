// Names the install run keeps for itself at the top of the product directory: the folder
// that holds what a run set aside (and its journal), and the file a run holds open so that
// no second run works on the same product at once. No archive entry may use them.
#pragma once

namespace engine {

inline constexpr char kBackupFolderName[] = ".install-backup";
inline constexpr char kLockFileName[] = ".install-lock";

}  // namespace engine
