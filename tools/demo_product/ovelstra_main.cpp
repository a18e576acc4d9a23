// The demo product: a window that says which version is installed and where. The same
// words go into ovelstra-started.txt in the temporary folder, so that a test without a
// display can tell that the installed product ran and what it read.
#include <string>

#include "product_record.h"
#include "winapi.h"

namespace {

void LeaveStartNote(const std::string& text) {
  char folder[MAX_PATH] = "";
  if (GetTempPathA(sizeof folder, folder) == 0) return;
  const std::string path = std::string(folder) + "ovelstra-started.txt";
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const auto record = demo_product::ReadProductRecord();
  const std::string text = record ? "Ovelstra " + record->version + " is installed in " + record->location
                                  : std::string("Ovelstra is not recorded as installed on this machine.");
  LeaveStartNote(text);
  MessageBoxA(nullptr, text.c_str(), demo_product::kProductName, MB_OK | MB_ICONINFORMATION);
  return 0;
}
