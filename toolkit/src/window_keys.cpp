#include "toolkit/window_impl_base.h"

namespace toolkit {

std::optional<LRESULT> WindowImplBase::MessageFilter(UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_KEYDOWN) return std::nullopt;
  if (wParam == VK_TAB) {
    if (content_.MoveFocus(GetKeyState(VK_SHIFT) >= 0)) return 0;
    return std::nullopt;
  }
  if (wParam == VK_RETURN || wParam == VK_ESCAPE) return ResponseDefaultKeyEvent(wParam);
  return std::nullopt;
}

std::optional<LRESULT> WindowImplBase::ResponseDefaultKeyEvent(WPARAM key) {
  if (key != VK_ESCAPE) return std::nullopt;
  Close(IDCANCEL);
  return TRUE;
}

// Return and space make the focused control act; other keys get the default processing.
std::optional<LRESULT> WindowImplBase::OnKeyDown(WPARAM key) {
  if ((key == VK_RETURN || key == VK_SPACE) && content_.ActivateFocused()) return 0;
  return std::nullopt;
}

}  // namespace toolkit
