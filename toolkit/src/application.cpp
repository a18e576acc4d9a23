/*
 * Runs the thread's message loop and offers key messages to the window's content before normal
 * dispatch. It also holds the process-wide instance handle and the list of windows that take part
 * in this.
 */
#include "toolkit/application.h"

#include <cstdlib>

#include "key_windows.h"

namespace toolkit {
namespace {

HINSTANCE& Instance() {
  static HINSTANCE instance = nullptr;
  return instance;
}

// Offers a key message to the filters of its top-level window; true when one took it.
bool PreTranslate(const MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  WindowContent* content = KeyWindows().Find(root ? root : msg.hwnd);
  // Any result counts as taken, even a value of 0.
  return content && content->FilterMessage(msg.message, msg.wParam, msg.lParam).has_value();
}

}  // namespace

void SetInstanceHandle(HINSTANCE instance) { Instance() = instance; }
HINSTANCE GetInstanceHandle() { return Instance(); }

WindowList<WindowContent>& KeyWindows() {
  static WindowList<WindowContent> windows;
  return windows;
}

int MessageLoop() {
  MSG msg{};
  BOOL got = 0;
  // GetMessageA returns -1 on an error, which a plain truth test would take for a message.
  while ((got = GetMessageA(&msg, nullptr, 0, 0)) > 0) {
    // A key taken here is never translated, so no character message follows from it.
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return got < 0 ? -1 : static_cast<int>(msg.wParam);
}

void FailLayoutLoad() {
  MessageBoxA(nullptr, "加载资源文件失败", "Duilib", MB_ICONERROR);
  std::exit(1);
}

}  // namespace toolkit
