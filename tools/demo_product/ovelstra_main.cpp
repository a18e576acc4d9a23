// The demo product: a window that says which version is installed and where.
#include <string>

#include "product_record.h"
#include "winapi.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const auto record = demo_product::ReadProductRecord();
  const std::string text = record ? "Ovelstra " + record->version + " is installed in " + record->location
                                  : std::string("Ovelstra is not recorded as installed on this machine.");
  MessageBoxA(nullptr, text.c_str(), demo_product::kProductName, MB_OK | MB_ICONINFORMATION);
  return 0;
}
