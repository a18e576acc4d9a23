#include "toolkit/application.h"

#include <cstdlib>
#include <map>

#include "key_windows.h"

namespace toolkit {
namespace {

HINSTANCE& Instance() {
  static HINSTANCE instance = nullptr;
  return instance;
}

std::map<HWND, WindowContent*>& KeyWindows() {
  static std::map<HWND, WindowContent*> windows;
  return windows;
}

// Offers a key message to the filters of its top-level window; true when one took it.
bool PreTranslate(const MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  WindowContent* content = FindKeyWindow(root ? root : msg.hwnd);
  LRESULT result = 0;
  return content && content->FilterMessage(msg.message, msg.wParam, msg.lParam, result);
}

}  // namespace

void SetInstanceHandle(HINSTANCE instance) { Instance() = instance; }
HINSTANCE GetInstanceHandle() { return Instance(); }

void AddKeyWindow(HWND hwnd, WindowContent* content) { KeyWindows()[hwnd] = content; }
void RemoveKeyWindow(HWND hwnd) { KeyWindows().erase(hwnd); }

WindowContent* FindKeyWindow(HWND hwnd) {
  auto found = KeyWindows().find(hwnd);
  return found == KeyWindows().end() ? nullptr : found->second;
}

int MessageLoop() {
  MSG msg{};
  BOOL got = 0;
  while ((got = GetMessageA(&msg, nullptr, 0, 0)) > 0) {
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
