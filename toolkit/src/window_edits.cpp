/*
 * Connects RichEdit controls with their native edit windows. A walk over the control tree syncs
 * each RichEdit with the window, and messages from an edit find their control through
 * NativeEdits().
 */
#include "native_edits.h"
#include "toolkit/container.h"
#include "toolkit/rich_edit.h"
#include "toolkit/window_impl_base.h"

namespace toolkit {

void WindowImplBase::SyncChildWindows() {
  HWND hwnd = GetHWND();
  // OnCreate clears painted_, so layout passes before painting leave the edits alone.
  if (!hwnd || !painted_) return;
  ForEachControl(content_.Root(), [hwnd](Control& control) {
    if (auto* edit = dynamic_cast<RichEdit*>(&control)) edit->SyncNativeEdit(hwnd);
  });
}

std::optional<LRESULT> WindowImplBase::OnEditCommand(WPARAM wParam, LPARAM lParam) {
  WORD code = HIWORD(wParam);
  if (code != EN_CHANGE && code != EN_SETFOCUS) return std::nullopt;
  if (RichEdit* edit = NativeEdits().Find(reinterpret_cast<HWND>(lParam))) {
    if (code == EN_CHANGE) edit->TakeNativeText();
    if (code == EN_SETFOCUS) content_.FocusTakenBy(edit);
  }
  return 0;
}

std::optional<LRESULT> WindowImplBase::OnCtlColorEdit(WPARAM wParam, LPARAM lParam) {
  if (RichEdit* edit = NativeEdits().Find(reinterpret_cast<HWND>(lParam))) {
    std::uint32_t colour = edit->TextColor();
    // TextColor keeps red in bits 16 to 23, COLORREF in the lowest byte: 0x112233 becomes
    // 0x332211.
    SetTextColor(reinterpret_cast<HDC>(wParam), RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
  }
  return 0;
}

}  // namespace toolkit
