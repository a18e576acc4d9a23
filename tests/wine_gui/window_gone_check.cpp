// Client objects held past their windows, in the windows' own process. A window goes in one of
// two ways: with the object behind it (the wizard's frame deletes itself), or leaving that object
// for a later window (a small window is made once). Either way the object, still held, answers
// RPC_E_DISCONNECTED instead of reading what is gone. Prints one line per check; exits 0 when
// all pass.
#include "winapi.h"

#include <cstdio>
#include <string>

#include "product/product_constants.h"
#include "toolkit/application.h"
#include "wizard/main_frame.h"
#include "wizard/small_windows.h"
#include "wizard/window_style.h"

namespace {

bool Check(bool passed, const std::string& what, HRESULT result) {
  std::printf("%s: %s (HRESULT 0x%08lX)\n", passed ? "ok" : "FAILED", what.c_str(), static_cast<unsigned long>(result));
  return passed;
}

bool DisconnectsWhenGone(const std::string& which, HWND window) {
  IAccessible* object = nullptr;
  HRESULT result =
      AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object));
  if (!Check(SUCCEEDED(result) && object, which + " gives its client object", result)) return false;
  LONG children = 0;
  result = object->get_accChildCount(&children);
  bool passed = Check(result == S_OK && children > 0, which + ": the object reads its children", result);

  DestroyWindow(window);
  result = object->get_accChildCount(&children);
  passed &= Check(result == RPC_E_DISCONNECTED, which + " gone: no children", result);
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  result = object->get_accName(self, &name);
  passed &= Check(result == RPC_E_DISCONNECTED && !name, which + " gone: no name", result);
  result = object->accDoDefaultAction(self);
  passed &= Check(result == RPC_E_DISCONNECTED, which + " gone: no action", result);
  object->Release();
  return passed;
}

}  // namespace

int main() {
  toolkit::SetInstanceHandle(GetModuleHandleA(nullptr));
  if (FAILED(CoInitialize(nullptr))) return 1;
  // The frame loads the skin package that the small windows are built from.
  auto* frame = new wizard::MainFrame();
  if (!frame->Create(nullptr, product::kMainWindowTitle, wizard::kWindowStyle, 0, 0, 0, 0, 0)) return 1;
  wizard::SmallWindow& licence = wizard::TheSmallWindow(wizard::SmallWindowKind::Licence);
  licence.Open();
  bool passed = DisconnectsWhenGone("the licence window", licence.GetHWND());
  passed &= DisconnectsWhenGone("the wizard", frame->GetHWND());
  CoUninitialize();
  return passed ? 0 : 1;
}
