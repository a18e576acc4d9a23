#include "win_main.h"

#include "install.h"
#include "main_frame.h"
#include "product_constants.h"
#include "system_steps.h"
#include "toolkit/application.h"
#include "window_style.h"

namespace {

constexpr WORD kApplicationIconId = 140;

}  // namespace

// Arguments and the show command are ignored: the wizard always opens centred and shown.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  toolkit::SetInstanceHandle(instance);
  if (FAILED(CoInitialize(nullptr))) return 0;
  wizard::WireSystemSteps(Install::Instance());

  // Deletes itself once its native window is gone.
  auto* frame = new wizard::MainFrame();
  // Size 0 x 0: the layout's own size applies. Without a window there is nothing to wait for.
  if (!frame->Create(nullptr, product::kMainWindowTitle, wizard::kWindowStyle, 0, 0, 0, 0, 0)) return 0;
  HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(kApplicationIconId));
  SendMessageA(frame->GetHWND(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  frame->CenterWindow();
  ShowWindow(frame->GetHWND(), SW_SHOW);
  toolkit::MessageLoop();
  return 0;
}
