// The demo product's uninstaller: removes the product directory, the desktop
// shortcut and the two registry keys that the installer made.
#include "product_record.h"
#include "removal.h"
#include "winapi.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const auto record = demo_product::ReadProductRecord();
  if (!record) return 1;
  bool removed = demo_product::RemoveProductDirectory(record->location);
  removed = demo_product::RemoveDesktopShortcut() && removed;
  removed = demo_product::RemoveRegistryKeys() && removed;
  return removed ? 0 : 2;
}
