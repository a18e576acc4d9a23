// The installer's graphical entry point, declared by Windows (on Linux by the stand-in,
// whose main calls it).
#include <cstdio>
#include <string>

#include "engine/install.h"
#include "product/product_constants.h"
#include "toolkit/application.h"
#include "wizard/main_frame.h"
#include "wizard/system_steps.h"
#include "wizard/window_style.h"
#include "winapi.h"

using engine::Install;

namespace {

constexpr WORD kApplicationIconId = 140;
constexpr int kStartFailed = 1;

// A window program that cannot start says why on standard error: without a window
// there is nowhere else to say it.
int StartFailure(const char* what, const std::string& reason) {
  std::fprintf(stderr, "%s: %s: %s\n", product::kMainWindowTitle, what, reason.c_str());
  return kStartFailed;
}

}  // namespace

// Arguments and the show command are ignored: the wizard always opens centred and shown.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  toolkit::SetInstanceHandle(instance);
  if (const HRESULT result = CoInitialize(nullptr); FAILED(result)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
    return StartFailure("cannot initialise COM", std::string("HRESULT ") + code);
  }
  wizard::WireSystemSteps(Install::Instance());

  // Deletes itself once its native window is gone.
  auto* frame = new wizard::MainFrame();
  // Size 0 x 0: the layout's own size applies. Without a window there is nothing to wait for.
  if (!frame->Create(nullptr, product::kMainWindowTitle, wizard::kWindowStyle, 0, 0, 0, 0, 0)) {
    const DWORD error = GetLastError();
    delete frame;
    return StartFailure("cannot create the installer window", "error " + std::to_string(error));
  }
  HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(kApplicationIconId));
  SendMessageA(frame->GetHWND(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  frame->CenterWindow();
  ShowWindow(frame->GetHWND(), SW_SHOW);
  toolkit::MessageLoop();
  return 0;
}
