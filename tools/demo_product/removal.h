// What the uninstaller takes away, each step on its own so that one failure
// does not keep the others from running.
#pragma once

#include <string>

namespace demo_product {

// Deletes the product directory and everything below it. Refuses a directory whose
// last component is not the product folder, so a damaged record cannot aim it
// elsewhere. Links are removed, never followed. True when the directory is gone.
bool RemoveProductDirectory(const std::string& productDirectory);

// Deletes Ovelstra.lnk from the all-users desktop; true when it is gone.
bool RemoveDesktopShortcut();

// Deletes the product key and the uninstall entry; true when both are gone.
bool RemoveRegistryKeys();

}  // namespace demo_product
